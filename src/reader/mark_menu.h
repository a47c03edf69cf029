// Marking messages in bulk: the marking menu of the reader and the message list
// (MarkMenu) and the marking commands it carries out (ApplyMarkCommand), over the area's
// MarkedMsgs.
//
//   MarkMenu(ctx, *ctx.ReaderWin);          // pops up, marks, refreshes the windows
//   ApplyMarkCommand(ctx, kMarkInvert);     // the same without the menu
#pragma once

#include <cstdint>

namespace velmora {

struct AreaContext;
class LongCollection;
class TView;

// The menu's commands (their key codes Ctrl+A to Ctrl+H match the numbers 1 to 8).
enum MarkCommand : uint16_t {
  kMarkNone = 0,
  kMarkAll = 1,
  kMarkInvert = 2,
  kMarkToLast = 3,
  kMarkToFirst = 4,
  kMarkThread = 5,
  kMarkClear = 6,
  kMarkRead = 7,
  kMarkFound = 8,
};

// Marks message `num` when it is not marked, else unmarks it; true when it is marked now.
bool ToggleMarked(LongCollection& marks, int32_t num);

// Carries out one marking command on the context's area; the base is back on the
// message it stood on afterwards.
void ApplyMarkCommand(AreaContext& ctx, uint16_t command);

// Reloads the reader's message (its mark) and the list's rows after the marks changed.
void RefreshAfterMarks(AreaContext& ctx);

// The marking menu over the window (the context's reader or message list), run modally;
// the choice is carried out and the windows refreshed.
void MarkMenu(AreaContext& ctx, TView& window);

}  // namespace velmora
