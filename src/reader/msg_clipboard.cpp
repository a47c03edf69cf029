// The reader's clipboard copy and paste.
#include "reader/msg_clipboard.h"

#include <vector>

#include "core/datetime.h"
#include "core/ui/clipboard.h"
#include "core/ui/resource.h"
#include "reader/copy_msgs.h"
#include "reader/kludge_lines.h"
#include "reader/load_current_msg.h"
#include "reader/msg_attrs.h"
#include "reader/own_address.h"
#include "reader/reader_window.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/outbound/msgid_serial.h"
#include "writer/outbound/robot_netmail.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {

namespace {

constexpr int32_t kLineMax = 80;

// SeekMsg may land on a neighbour when the number is gone, so the number is compared after the
// seek; without that a copy would take another message in place of the deleted one.
bool SeekExactly(MsgBase& b, int32_t num) {
  b.SeekMsg(num);
  return b.MsgFound() && b.GetMsgNum() == num;
}

// The text lines as the copy writes them: control lines first where the format keeps
// them apart, hidden kludges left out, an empty line around quote blocks, no trailing
// empty lines. Address kludges correct the two addresses.
std::vector<std::string> ClipLines(MsgBase& b, FidoAddr& orig, FidoAddr& dest) {
  std::vector<std::string> raw;
  // The base belongs to the reader, so its setting is saved and put back. It is forced on only
  // while the control lines are fetched, and IsHiddenKludge below then gets the base with the
  // user's own setting.
  const bool show = b.ShowKludges;
  b.ShowKludges = true;
  const MsgControlInfo control = b.GetControlKludges();
  b.ShowKludges = show;
  for (std::string line : control.Lines) {
    b.TranslateLine(line);
    raw.push_back(std::move(line));
  }
  while (!b.EndOfText()) {
    std::string line = b.GetLine(kLineMax);
    // A line holding a single 00h also ends the text, even where EndOfText does not report the end
    // yet.
    if (line.size() == 1 && line[0] == '\0') break;
    raw.push_back(std::move(line));
  }
  std::vector<std::string> lines;
  QuoteBlockSpacing spacing;
  for (const std::string& line : raw) {
    // This runs before the hidden check, so a kludge that is left out of the copy still corrects
    // the addresses.
    if (!line.empty() && line[0] == kKludgeMark) ParseAddrKludge(line, orig, dest);
    if (IsHiddenKludge(line, b)) continue;
    // Only kept lines reach the spacing state; a hidden line between two quotes therefore cannot
    // cause an empty line.
    if (spacing.BlankBefore(line)) lines.emplace_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// One message of the base, read from the base alone (not from the shown header).
std::string OneMsgText(AreaContext& ctx, int32_t shownNum) {
  MsgBase& b = *ctx.Base;
  AreaItem& area = *ctx.Area;
  // The getters below read from this header, so it must be loaded before them.
  b.ReadHeader(false);
  ClipMsgHeader h;
  h.areaDescr = area.Description;
  h.ownAddr = ctx.Header.OwnAddrText;
  h.areaTag = area.Tag;
  h.shownNum = shownNum;
  h.total = ctx.Header.AreaTotal;
  // A local header takes the attributes, so the context's header, which describes the shown
  // message, is not overwritten.
  MsgHeaderInfo attrs;
  ReadMsgAttrs(area, attrs, b, true);
  h.attrText = attrs.AttrText;
  h.fromName = b.GetFrom();
  h.toName = b.GetTo();
  h.subject = b.GetSubj();
  h.dateText = b.GetDate();
  h.timeText = b.GetTime();
  FormatMsgDate(h.dateText, h.timeText);
  // The text must be loaded before ClipLines walks through it. The addresses start as the base
  // gives them and ClipLines may correct them from the kludges, which is why they become text only
  // after that call.
  b.ReadText();
  FidoAddr orig{}, dest{};
  b.GetOrig(orig);
  b.GetDest(dest);
  const std::vector<std::string> lines = ClipLines(b, orig, dest);
  h.origAddr = AddrToStr(orig);
  if (area.Kind == kKindNetmail) h.destAddr = AddrToStr(dest);
  return ClipMsgText(h, lines);
}

// Builds one message between NewMsg and SaveNewMsg: the header fields first, then the attributes,
// the area's own kludges and the pasted lines. The result of SaveNewMsg decides whether it counts
// as stored.
MsgBaseCode StoreOne(AreaContext& ctx, const PastedMsg& m) {
  MsgBase& b = *ctx.Base;
  const AreaItem& area = *ctx.Area;
  b.NewMsg();
  b.SetAreaKind(BaseAreaKindOf(area.Kind));
  b.SetFrom(m.from);
  b.SetTo(m.to);
  b.SetSubj(m.subject);
  b.SetDate(m.date);
  b.SetTime(m.time);
  b.SetOrig(m.orig);
  // Outside netmail the destination is set to the empty address, whatever the pasted block
  // carried.
  b.SetDest(area.Kind == kKindNetmail ? m.dest : FidoAddr{});
  b.SetLocal(true);
  // Another system's message kept here: sent already, so no tosser sends it again.
  MsgHeaderInfo h;
  h.Attrs = m.attrs | kAttrSent;
  WriteMsgAttrs(area, h, b);
  // The parser drops pasted MSGID and PID lines, so these two do not end up beside older ones.
  b.PutKludge(MsgIdKludge(GetOwnAddress(ctx)));
  b.PutKludge("\x01PID: " + std::string(kVersionText));
  for (const std::string& line : m.lines) {
    // Kludges and text go into the base by different calls; a kludge given to PutLine would become
    // part of the visible text.
    if (!line.empty() && line[0] == kKludgeMark) {
      b.PutKludge(line);
    } else {
      b.PutLine(line);
    }
  }
  return b.SaveNewMsg();
}

// Without a running application there is no screen for a box, so the text is dropped.
void ShowError(const std::string& text) {
  if (TProgram::application != nullptr) MessageBox(text, mfError | mfOKButton);
}

// The base back on `num` (or the message nearest to it), the reader showing it.
void ShowAgain(ReaderWindow& reader, int32_t num) {
  // LoadCurrentMsg takes the message the base stands on, so the seek has to come first.
  reader.Base->SeekMsg(num);
  LoadCurrentMsg(reader.Context, LoadFlags{});
  reader.DrawView();
}

}  // namespace

std::string MsgsClipText(AreaContext& ctx, const std::vector<int32_t>& numbers) {
  MsgBase& b = *ctx.Base;
  // Taken before the first seek, because every copied message moves the base.
  const int32_t current = b.GetMsgNum();
  std::string text;
  if (numbers.empty()) {
    if (SeekExactly(b, current)) text = OneMsgText(ctx, ctx.Header.ShownNum);
  } else {
    // Numbers that no longer exist are skipped: for 3, 7 and 9 with 7 deleted the text has two
    // blocks. When none is found the text stays empty.
    for (int32_t n : numbers)
      if (SeekExactly(b, n)) text += OneMsgText(ctx, 0);
  }
  b.SeekMsg(current);
  return text;
}

// The two bounds differ at their edge: a text of exactly kClipboardMaxPut bytes is taken, while
// one of exactly kMsgClipboardMax bytes is refused, because FetchClipText could not tell it from a
// cut one.
ClipPut PutClipText(const std::string& text) {
  if (ClipboardPresent()) {
    if (text.size() > kClipboardMaxPut) return ClipPut::kTooLarge;
    return ClipboardSetData(kCfOemText, text.data(), text.size()) ? ClipPut::kPut : ClipPut::kFailed;
  }
  if (text.size() >= kMsgClipboardMax) return ClipPut::kTooLarge;
  return WriteClipboardFile(text) ? ClipPut::kPut : ClipPut::kFailed;
}

bool FetchClipText(std::string& text) {
  text.clear();
  if (ClipboardPresent()) {
    // The system clipboard gives a text only when it is whole.
    std::string block = OsClipboardGet();
    // With no 00h in the block find gives npos, and substr then keeps the whole block.
    text = block.substr(0, block.find('\0'));
    return true;
  }
  text = ReadClipboardFile(kMsgClipboardMax);
  // A text of 119999 bytes is whole; one of 120000 fills the bound and may have lost its end.
  return text.size() < kMsgClipboardMax;
}

PasteResult StorePastedMsgs(AreaContext& ctx, const std::vector<PastedMsg>& msgs) {
  PasteResult r;
  AreaItem& area = *ctx.Area;
  for (const PastedMsg& m : msgs) {
    const MsgBaseCode code = StoreOne(ctx, m);
    if (!MsgStored(code)) {
      // With five messages and a failure on the third, stored is 2 and code holds the error; the
      // first two stay in the base.
      r.code = code;
      break;
    }
    ++r.stored;
    CountStoredMsgInShownArea(area);
  }
  return r;
}

void CopyMsgsToClipboard(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  if (ctx.Area == nullptr || ctx.Area->Total <= 0) return;
  std::vector<int32_t> numbers;
  const LongCollection& marked = ctx.Area->MarkedMsgs;
  if (marked.Count() > 0) {
    const uint16_t choice = AskMarkedOrCurrent(ctx);
    // Any other answer cancels the copy before the base is moved. Choosing the current message
    // leaves the numbers empty, which MsgsClipText takes as "the shown one".
    if (choice != kChooseMarked && choice != kChooseCurrent) return;
    if (choice == kChooseMarked)
      for (int32_t i = 0; i < marked.Count(); ++i) numbers.push_back(marked.LongAt(i));
  }
  const int32_t current = reader.Base->GetMsgNum();
  const std::string text = MsgsClipText(ctx, numbers);
  // Copying read other headers and texts through the reader's base, so the reader's message is
  // loaded again before any error box appears.
  ShowAgain(reader, current);
  if (text.empty()) return;  // nothing found: the clipboard keeps its text
  switch (PutClipText(text)) {
    case ClipPut::kPut: break;
    case ClipPut::kTooLarge:
      ShowError("Too much text for the clipboard: " + std::to_string(text.size()) + " bytes");
      break;
    case ClipPut::kFailed: ShowError("The clipboard did not take the text"); break;
  }
}

void PasteMsgFromClipboard(ReaderWindow& reader, const std::string* given) {
  AreaContext& ctx = reader.Context;
  if (ctx.Area == nullptr || ctx.Base == nullptr) return;
  if (given == nullptr && !ClipboardHasData()) return;
  if (MessageBox(LangStr(lngPasteQuestion), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
  std::string text;
  if (given != nullptr) text = *given;
  // Both sources obey the same bound. FetchClipText runs only when no text was given, and it fills
  // the text as a side effect of this test.
  if ((given != nullptr && text.size() >= kMsgClipboardMax) || (given == nullptr && !FetchClipText(text)))
    return ShowError("Too much text to paste");
  // Storing moves the base, so the position is taken before it and sought again after it.
  const int32_t current = reader.Base->GetMsgNum();
  const PasteResult r = StorePastedMsgs(ctx, ParseClipText(text));
  reader.Base->SeekMsg(current);
  // The counters from what the base holds now; the reader stays on its message.
  if (r.stored > 0) {
    // In an area that had no message there is no current number to record as last read.
    if (current > 0) (void)reader.Base->WriteLastRead(current, LastReadKey(ctx.Area->BaseType));
    reader.Recount();
  } else {
    ShowAgain(reader, current);
  }
  // The failed message is the one after those stored: with 2 stored the box names message 3.
  if (!r.Ok())
    ShowError("Message " + std::to_string(r.stored + 1) + " not saved (error " + std::to_string(r.code) + ")");
}

}  // namespace velmora
