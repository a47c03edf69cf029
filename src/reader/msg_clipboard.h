// The reader's clipboard: Ctrl+Ins copies the shown or the marked messages to the
// clipboard as text (msg_clip_text.h), Shift+Ins (or a terminal's bracketed paste)
// stores the messages of such a text in the area as new local messages.
//
//   CopyMsgsToClipboard(reader);                 // the question when messages are marked
//   PasteMsgFromClipboard(reader, nullptr);      // the clipboard's text, after a Yes
//
// A copy is built whole before anything is put: a text the clipboard cannot take whole
// is refused and the clipboard keeps its old text. A pasted message is somebody else's
// message kept here: it is stored as sent (never exported by the tosser, never marked
// for export), with a MSGID of the area's own address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msgbase.h"
#include "reader/msg_clip_text.h"

namespace velmora {

struct AreaContext;
class ReaderWindow;

// The most bytes a copy puts into Block.tmp and a paste takes from it (or from a
// bracketed paste); a text that fills the bound may be cut and is not pasted.
inline constexpr size_t kMsgClipboardMax = 120000;
// Language string of the question before pasting.
inline constexpr uint8_t lngPasteQuestion = 185;

// The text of messages of the context's base: the current one (shown with its ordinal)
// when `numbers` is empty, else each of the numbers that still exists, without
// ordinals. The base is put back on the message it stood on.
std::string MsgsClipText(AreaContext& ctx, const std::vector<int32_t>& numbers);

enum class ClipPut : uint8_t { kPut, kTooLarge, kFailed };
// Puts the whole text on the system clipboard (at most kClipboardMaxPut bytes) or into
// Block.tmp (less than kMsgClipboardMax bytes); anything larger is refused untouched.
ClipPut PutClipText(const std::string& text);

// The clipboard's text; false when it may have been cut at its bound.
[[nodiscard]] bool FetchClipText(std::string& text);

struct PasteResult {
  int32_t stored = 0;
  MsgBaseCode code = kMsgBaseOk;  // the failed save's code; later messages were not tried
  bool Ok() const { return code == kMsgBaseOk; }
};
// Stores the messages into the context's base one after another, stopping at the first
// failed save; the area's counters grow only by what was stored (never on an area not
// counted).
PasteResult StorePastedMsgs(AreaContext& ctx, const std::vector<PastedMsg>& msgs);

// Ctrl+Ins.
void CopyMsgsToClipboard(ReaderWindow& reader);
// Shift+Ins: `text` null takes the clipboard's text; a bracketed paste gives its own.
void PasteMsgFromClipboard(ReaderWindow& reader, const std::string* text);

}  // namespace velmora
