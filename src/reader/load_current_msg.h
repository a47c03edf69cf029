// LoadCurrentMsg: loads the message on which the context's base stands into the context
// (Header, TextLines, kludges, text size), marks it read, and refreshes the reader's
// views. Every window that shows the current message calls it.
//
//   LoadCurrentMsg(ctx, {.markRead = true, .sound = true});
//   if (LoadCurrentMsg(ctx, {.markRead = true, .skipTwit = true}) == LoadResult::kTwit) ...
#pragma once

#include <cstdint>

namespace velmora {

struct AreaContext;
class TextLineCollection;

struct LoadFlags {
  bool markRead = false;
  bool sound = false;
  // The caller steps on past a twit (only the user's own step asks for this): a twit is
  // marked read and its text is not loaded.
  bool skipTwit = false;
};

enum class LoadResult { kShown, kTwit, kEmpty };

// ViewerOptions: blank lines around quote blocks.
inline constexpr uint32_t kViewerQuoteBlankLines = 0x08;

LoadResult LoadCurrentMsg(AreaContext& ctx, const LoadFlags& flags);

// Trailing empty lines removed, then TearLine: the last line from the end (never line 1)
// that begins with "---", else the line count.
void FinishTextLines(TextLineCollection& lines);

}  // namespace velmora
