// Loading the current message into the area context.
#include "reader/load_current_msg.h"

#include <algorithm>
#include <vector>

#include "core/textlines.h"
#include "msgbase/msgbase.h"
#include "reader/kludge_lines.h"
#include "reader/msg_attrs.h"
#include "reader/msg_header_view.h"
#include "reader/own_address.h"
#include "reader/reader_command_sets.h"
#include "reader/reader_sound.h"
#include "reader/reader_window.h"
#include "reader/twit_filter.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "core/datetime.h"
#include "tv/base/cp866.h"

namespace velmora {

namespace {

// Turns the message on which the base stands into the header, text lines and kludge values of the
// area context. LoadCurrentMsg drives the work: header fields first, then the read state, reply
// links, text, attributes and tear line, after which the commands are enabled and the reader
// refreshed. The helpers share the base's position, so BuildLinks, which moves it, has to return
// to the message before the text is read. An empty area and a skipped twit leave early, the twit
// without a refresh or a sound.
constexpr int32_t kLineMax = 80;
constexpr size_t kLinksMax = 80;
constexpr int kQuoteSearch = 7;

void FillHeaderFields(AreaContext& ctx, MsgBase& b) {
  AreaItem& area = *ctx.Area;
  MsgHeaderInfo& h = ctx.Header;
  int32_t index = 0;
  h.Marked = area.MarkedMsgs.SearchLong(b.GetMsgNum(), index) ? 1 : 0;
  b.ReadHeader(false);
  h.FromName = CutText(b.GetFrom(), kHeaderNameMax);
  h.ToName = CutText(b.GetTo(), kHeaderNameMax);
  h.Subject = CutText(b.GetSubj(), kHeaderNameMax);
  h.AreaTag = area.Tag;
  // With Total 120 and UnreadCount 20 the header shows 100.
  h.ShownNum = area.Total - area.UnreadCount;
  h.AreaTotal = area.Total;
  h.DateText = b.GetDate();
  h.TimeText = b.GetTime();
  FormatMsgDate(h.DateText, h.TimeText);
  // Cut after formatting, so that the limit applies to the text as shown and not to the raw date.
  h.DateText = CutText(h.DateText, kHeaderDateMax);
  h.TimeText = CutText(h.TimeText, kHeaderDateMax);
  // Emptied first, or the previous message's arrival would stay when the option is off or the base
  // has none.
  h.ArrivalDate.clear();
  h.ArrivalTime.clear();
  if ((GlobalSetup().Record.ViewerOptions & kViewerArrivalDate) != 0 &&
      b.GetArrival(h.ArrivalDate, h.ArrivalTime)) {
    FormatMsgDate(h.ArrivalDate, h.ArrivalTime);
    h.ArrivalDate = CutText(h.ArrivalDate, kHeaderDateMax);
    h.ArrivalTime = CutText(h.ArrivalTime, kHeaderDateMax);
  }
  h.OwnAddrText = CutText(GetOwnAddress(ctx), kHeaderOwnAddrMax);
  h.Kind = area.Kind;
  h.AreaDescr = area.Description;
  h.LinksText.clear();
  h.AttrText.clear();
  if (h.Kind != kKindNetmail) h.DestAddr = FidoAddr{};
}

// Seeks the number and says whether exactly that message was found.
bool SeekExactly(MsgBase& b, int32_t num) {
  // A seek may end on another message, so being found is not enough: the number has to agree as
  // well.
  b.SeekMsg(num);
  return b.MsgFound() && b.GetMsgNum() == num;
}

// "- " for a parent, "+ " per reply along the next-reply chain, "*" when the message has a
// next sibling. A cycle of links stops at its first repeat, or after Total steps.
void BuildLinks(AreaContext& ctx, MsgBase& b) {
  MsgHeaderInfo& h = ctx.Header;
  // The three numbers are taken before the first seek, because afterwards the base answers for
  // another message.
  const int32_t cur = b.GetMsgNum();
  const int32_t parent = b.GetReplyTo();
  const int32_t first = b.GetReplyFirst();
  if (parent != 0 && SeekExactly(b, parent)) h.LinksText = "- ";
  // Starting with the message itself also ends a chain that leads back to it. With first reply 7,
  // next 9, and 9 pointing to 7 again, the loop adds "+ " twice and stops.
  std::vector<int32_t> visited{cur};
  for (int32_t n = first, steps = 0; n != 0 && steps < h.AreaTotal; ++steps) {
    if (std::find(visited.begin(), visited.end(), n) != visited.end()) break;
    if (!SeekExactly(b, n)) break;
    visited.push_back(n);
    h.LinksText = CutText(h.LinksText + "+ ", kLinksMax);
    // GetReplyNext answers from the header read last, so the reply's header has to be loaded
    // before the step.
    b.ReadHeader(true);
    n = b.GetReplyNext();
  }
  // Returns to the starting message and reads its header again; the sibling test below and the
  // later steps of the load depend on it.
  b.SeekMsg(cur);
  b.ReadHeader(false);
  if (b.GetReplyNext() != 0) h.LinksText = CutText(h.LinksText + "*", kLinksMax);
}

void TakeKludge(AreaContext& ctx, MsgBase& b, const std::string& line) {
  if (IsKludgeNamed(line, "AREA:")) ctx.Header.AreaKludge = CutText(KludgeTail(line), kHeaderAreaKludgeMax);
  if (IsKludgeNamed(line, "GIF")) ctx.GifKludge = KludgeTail(line);
  if (IsKludgeNamed(line, "FLAGS")) b.FlagsKludge = KludgeTail(line);
  // The whole line is kept here, ^A and name included, unlike the three values above. A repeated
  // kludge replaces the earlier one.
  if (IsKludgeNamed(line, "REPLY")) ctx.ReplyKludge = line;
  if (ctx.KludgeLines) ctx.KludgeLines->Insert(NewStr(line));
}

void ReadTextLines(AreaContext& ctx, MsgBase& b) {
  TextLineCollection& lines = *ctx.TextLines;
  const bool spaced = (GlobalSetup().Record.ViewerOptions & kViewerQuoteBlankLines) != 0;
  QuoteBlockSpacing spacing;
  std::string line;  // one buffer for every line: the collection keeps copies
  while (!b.EndOfText()) {
    b.GetLineInto(line, kLineMax);
    // A line holding just a NUL byte ends the text even when the base does not report its end yet.
    if (line.size() == 1 && line[0] == '\0') break;
    // Counted before the hiding test, so hidden kludges are part of the size.
    ctx.TextSize += static_cast<int32_t>(line.size());
    if (!line.empty() && line[0] == kKludgeMark) TakeKludge(ctx, b, line);
    // A hidden line never reaches the spacing, so a kludge inside a quote block does not split it.
    if (IsHiddenKludge(line, b)) continue;
    if (spacing.BlankBefore(line) && spaced) lines.Insert(NewStr(""));
    lines.Insert(NewStr(line));
  }
}

// At most one tone, by SoundOptions.
void SoundFor(const MsgHeaderInfo& h, bool wasUnread) {
  const int pair = MessageTonePair(GlobalSetup().Record.SoundOptions, wasUnread, IsPersonalMsg(h));
  if (pair != 0) PlayTonePair(pair);
}

void RefreshViews(AreaContext& ctx) {
  if (auto* reader = dynamic_cast<ReaderWindow*>(ctx.ReaderWin)) reader->ShowLoaded();
}

}  // namespace

bool QuoteBlockSpacing::BlankBefore(const std::string& line) {
  const size_t at = line.find('>');
  // The '>' may stand at index 0 to 6: " AB> text" has it at 3 and is a quote.
  const bool quote = at != std::string::npos && at < static_cast<size_t>(kQuoteSearch);
  const bool blank = line.find_first_not_of(' ') == std::string::npos;
  // For "Hi", " A> x", "ok" the second and third lines each get an empty line before them. A blank
  // line already there suppresses the extra one, and since prevBlank_ starts true, a quote on the
  // first line gets none.
  const bool before = (quote && !prevQuote_ && !prevBlank_) || (!quote && !blank && prevQuote_);
  prevQuote_ = quote;
  prevBlank_ = blank;
  return before;
}

bool IsHiddenKludge(const std::string& line, const MsgBase& b) {
  if (line.empty() || b.ShowKludges) return false;
  const TCollection* kludges = GlobalSetup().Lists.Kludges.get();
  if (kludges == nullptr) return false;
  // Entries are upper-cased on each comparison, because IsHiddenLine upper-cases only the line.
  for (int32_t i = 0; i < kludges->Count(); ++i)
    if (IsHiddenLine(line, UpStr(StrItem(kludges->At(i))))) return true;
  return false;
}

void FinishTextLines(TextLineCollection& lines) {
  while (lines.Count() > 0 && lines.Line(lines.Count() - 1).empty()) lines.AtFree(lines.Count() - 1);
  // The line count stands when no tear line is found.
  lines.TearLine = lines.Count();
  for (int32_t i = lines.Count() - 1; i >= 1; --i) {
    if (lines.Line(i).starts_with("---")) {
      // TearLine counts from 1: "---" at index 8 gives 9. The search runs from the end, so the
      // last such line wins.
      lines.TearLine = i + 1;
      break;
    }
  }
}

LoadResult LoadCurrentMsg(AreaContext& ctx, const LoadFlags& flags) {
  MsgBase& b = *ctx.Base;
  AreaItem& area = *ctx.Area;
  // Cleared here because TakeKludge only sets it when a FLAGS line is met; otherwise the previous
  // message's value would remain.
  b.FlagsKludge.clear();
  ctx.TextSize = 0;
  if (area.Total == 0) {
    // A fresh header drops everything of the last message; only the area's own fields are filled
    // again.
    ctx.Header = MsgHeaderInfo{};
    ctx.Header.OwnAddrText = CutText(GetOwnAddress(ctx), kHeaderOwnAddrMax);
    ctx.Header.Kind = area.Kind;
    ctx.Header.AreaDescr = area.Description;
    ctx.Header.AreaTag = area.Tag;
    ctx.TextLines->FreeAll();
    ctx.TextLines->TearLine = 0;
    EnableMessageCommands(false);
    RefreshViews(ctx);
    if (flags.sound) SoundFor(ctx.Header, false);
    return LoadResult::kEmpty;
  }
  FillHeaderFields(ctx, b);
  // Keeps the state from before MarkRead, which the sound at the end needs to tell a new message
  // from an old one.
  ctx.Header.WasRead = b.IsRead() ? 1 : 0;
  if (ctx.Header.WasRead == 0 && flags.markRead) {
    b.MarkRead(true);
    if (area.PersonalMsgs) {
      int32_t at = 0;
      // A message marked read here also leaves the area's list of personal messages, if it is in
      // it.
      if (area.PersonalMsgs->SearchLong(b.GetMsgNum(), at)) area.PersonalMsgs->AtDelete(at);
    }
  }
  BuildLinks(ctx, b);
  ctx.TextLines->FreeAll();
  ctx.Header.AreaKludge.clear();
  b.ReadText();
  if (ctx.KludgeLines) ctx.KludgeLines->FreeAll();
  ctx.GifKludge.clear();
  ctx.ReplyKludge.clear();
  b.MsgCharset.clear();
  b.GetOrig(ctx.Header.OrigAddr);
  b.GetDest(ctx.Header.DestAddr);
  // The test needs the names and addresses filled above. On this return TextLines is already empty
  // and the views still await the next load.
  if (flags.skipTwit && TwitFilterOn() && IsTwit(ctx.Header)) return LoadResult::kTwit;
  ReadTextLines(ctx, b);
  // Runs after the text, when TakeKludge has already handed the FLAGS value to the base.
  ReadMsgAttrs(area, ctx.Header, b, true);
  FinishTextLines(*ctx.TextLines);
  EnableMessageCommands(true);
  RefreshViews(ctx);
  if (flags.sound) SoundFor(ctx.Header, ctx.Header.WasRead == 0);
  return LoadResult::kShown;
}

}  // namespace velmora
