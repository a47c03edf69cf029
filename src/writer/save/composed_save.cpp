// The save of a composed message: planning the body, the control lines, the new message
// and the rewrite, the reply link, the signals and counters of a stored message.
#include "writer/save/composed_save.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "core/fidoaddr.h"
#include "core/mask.h"
#include "core/strutil.h"
#include "msgbase/msgbase.h"
#include "reader/kludge_lines.h"
#include "reader/msg_attrs.h"
#include "setup/area_list.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "tv/base/formatstr.h"
#include "writer/outbound/msgid_serial.h"

namespace velmora {

namespace {

constexpr int32_t kMsgIdLineMax = 80;
constexpr uint8_t kBaseTypeSquish = 2;

bool StartsNoCase(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && UpStr(line.substr(0, prefix.size())) == prefix;
}

bool HasNetmailArea(const AreaList& areas) {
  for (int i = 0; i < areas.Count(); ++i)
    if (areas.At(i).Kind == kKindNetmail) return true;
  return false;
}

void NoteOnce(std::vector<std::string>& list, std::string value) {
  if (value.empty()) return;
  auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, std::move(value));
}

std::string PidLine() { return std::string(1, kKludgeMark) + "PID: " + std::string(kVersionText); }

// The header fields and attributes of the composed message (after NewMsg).
void PutHeaderFields(MsgBase& base, const AreaItem& area, const MsgHeaderInfo& h) {
  const PackedDateTime date = h.PackedDate != 0 ? h.PackedDate : GetPackedNow();
  base.SetFrom(h.FromName);
  base.SetTo(h.ToName);
  base.SetSubj(h.Subject);
  base.SetDate(PackedDateStr(date));
  base.SetTime(PackedTimeStr(date));
  base.SetExportPending(area.Kind != kKindNetmail);
  base.SetLocal(true);
  WriteMsgAttrs(area, h, base);
  // The read mark without a header write of its own: the save writes the header.
  (void)base.MarkRead(false);
  if (h.ReplyToNum != 0) base.SetReplyTo(h.ReplyToNum);
  base.SetAreaKind(BaseAreaKindOf(area.Kind));
  base.SetOrig(h.OrigAddr);
  base.SetDest(h.DestAddr);
}

// A stored message whose counters or signals could not all be written is saved, with
// a warning.
SaveOutcome StoredOutcome(MsgBaseCode code, const TosserSignalResult& signals, MsgBaseCode header) {
  return code == kMsgBaseOk && signals.Ok() && header == kMsgBaseOk ? SaveOutcome::kSaved
                                                                  : SaveOutcome::kSavedWarning;
}

}  // namespace

std::vector<std::string> ContextBody(const AreaContext& ctx) {
  std::vector<std::string> body;
  if (ctx.TextLines == nullptr) return body;
  for (int32_t i = 0; i < ctx.TextLines->Count(); ++i) body.push_back(ctx.TextLines->Line(i));
  return body;
}

BodyPlan PlanNewMsgBody(const std::vector<std::string>& body, const AreaList& areas,
                        const std::string& crossPostText, bool honourCopyLines) {
  BodyPlan plan;
  const bool netmail = HasNetmailArea(areas);
  for (const std::string& line : body) {
    if (honourCopyLines && StartsNoCase(line, "XC:")) {
      const std::string masks = TrimCh(UpStr(line.substr(3)), ' ');
      for (int i = 0; i < areas.Count(); ++i) {
        const std::string& tag = areas.At(i).Tag;
        if (!MatchMaskList(masks, UpStr(tag))) continue;
        const std::string note = FormatStr(crossPostText, {FormatArg(tag)});
        if (!note.empty()) plan.Lines.push_back(note);
        NoteOnce(plan.Copies.CrossTags, tag);
      }
      continue;
    }
    if (honourCopyLines && StartsNoCase(line, "CC:")) {
      if (!netmail) continue;
      plan.Lines.push_back(line);
      NoteOnce(plan.Copies.CcRecipients, TrimCh(line.substr(3), ' '));
      continue;
    }
    plan.Lines.push_back(line);
  }
  return plan;
}

bool IsReplacedKludge(std::string_view line) {
  if (line.empty() || line[0] != kKludgeMark) return false;
  for (std::string_view name : {"INTL", "PID", "TOPT", "FMPT", "MSGID", "REPLY", "FLAGS"})
    if (IsKludgeNamed(line, name)) return true;
  return false;
}

std::string FindAnsweredMsgId(MsgBase& base, uint8_t baseType, int32_t num) {
  base.SeekMsg(num);
  if (!base.MsgFound() || base.GetMsgNum() != num) return std::string();
  base.ReadHeader(false);
  base.ReadText();
  // A Squish message keeps its MSGID in the control information when a tosser stored
  // it; one that this system stored has it in the text, as every other format.
  std::string line;
  if (baseType == kBaseTypeSquish) line = base.GetControlMsgId();
  while (line.empty() && !base.EndOfText()) {
    line = base.GetLine(kMsgIdLineMax);
    if (line == std::string(1, '\0') || IsKludgeNamed(line, "MSGID")) break;
    line.clear();
  }
  if (!IsKludgeNamed(line, "MSGID")) return std::string();
  const size_t blank = line.find(' ');
  return blank == std::string::npos ? std::string() : line.substr(blank);
}

MsgBaseCode LinkReply(MsgBase& base, int32_t parent, int32_t child, int32_t limit) {
  auto exists = [&](int32_t n) {
    if (n <= 0) return false;
    base.SeekMsg(n);
    return base.MsgFound() && base.GetMsgNum() == n;
  };
  if (parent == child || !exists(parent)) return kMsgBaseOk;
  base.ReadHeader(false);
  const int32_t first = base.GetReplyFirst();
  if (first == child) return kMsgBaseOk;
  if (first == 0 || !exists(first)) {
    (void)exists(parent);
    base.ReadHeader(false);
    base.SetReplyFirst(child);
    return base.WriteHeader();
  }
  // The chain from the first reply; each message once, at most `limit` of them.
  std::unordered_set<int32_t> seen{parent, first};
  int32_t last = first;
  base.ReadHeader(false);
  for (int32_t steps = 0; steps < std::max(limit, 1); ++steps) {
    const int32_t next = base.GetReplyNext();
    if (next == child) return kMsgBaseOk;
    if (next == 0 || seen.count(next) != 0 || !exists(next)) break;
    seen.insert(next);
    last = next;
    base.ReadHeader(false);
  }
  (void)exists(last);
  base.ReadHeader(false);
  base.SetReplyNext(child);
  return base.WriteHeader();
}

SaveReport SaveNewComposed(AreaContext& ctx, const BodyPlan& plan) {
  SaveReport report;
  MsgBase& base = *ctx.Base;
  AreaItem& area = *ctx.Area;
  const MsgHeaderInfo& h = ctx.Header;
  const std::string answeredId = h.ReplyToNum != 0 ? FindAnsweredMsgId(base, area.BaseType, h.ReplyToNum) : "";
  base.NewMsg();
  PutHeaderFields(base, area, h);
  base.PutLine(PidLine());
  base.PutKludge(MsgIdKludge(AddrToStr(h.OrigAddr)));
  if (!answeredId.empty()) base.PutKludge(std::string(1, kKludgeMark) + "REPLY:" + answeredId);
  if (!h.AreaKludge.empty()) base.PutLine(std::string(1, kKludgeMark) + "AREA:" + h.AreaKludge);
  for (const std::string& line : plan.Lines) base.PutLine(line);
  report.Code = base.SaveNewMsg();
  if (!MsgStored(report.Code)) return report;
  // From here on the message is in the base under the number the save gave it.
  report.MsgNum = base.GetMsgNum();
  const int32_t totalBefore = area.Total;
  if (h.ReplyToNum != 0) report.HeaderCode = LinkReply(base, h.ReplyToNum, report.MsgNum, totalBefore + 1);
  report.Signals = SignalStoredMessage(area, static_cast<uint32_t>(report.MsgNum), StoredAs::kNew);
  if (totalBefore != 0) ++area.UnreadCount;
  ++area.Total;
  report.Outcome = StoredOutcome(report.Code, report.Signals, report.HeaderCode);
  return report;
}

SaveReport RewriteComposed(AreaContext& ctx, const std::vector<std::string>& body, bool unedited) {
  SaveReport report;
  MsgBase& base = *ctx.Base;
  AreaItem& area = *ctx.Area;
  const MsgHeaderInfo& h = ctx.Header;
  const int32_t num = unedited ? base.GetMsgNum() : ctx.EditMsgNum;
  if (!unedited) base.SeekMsg(num);
  // Only that very message is replaced: a vanished one is never exchanged for the next.
  if (num <= 0 || !base.MsgFound() || base.GetMsgNum() != num) {
    report.Outcome = SaveOutcome::kEditedMsgGone;
    return report;
  }
  base.ReadHeader(true);
  base.NewMsg();
  PutHeaderFields(base, area, h);
  base.PutKludge(MsgIdKludge(AddrToStr(h.OrigAddr)));
  if (ctx.KludgeLines != nullptr) ctx.KludgeLines->FreeAll();
  base.PutLine(PidLine());
  if (h.ReplyToNum != 0 && !ctx.ReplyKludge.empty()) base.PutKludge(ctx.ReplyKludge);
  for (const std::string& line : body)
    if (!IsReplacedKludge(line)) base.PutLine(line);
  report.Code = base.RewriteMsg();
  if (report.Code != kMsgBaseOk) return report;
  report.MsgNum = num;
  report.HeaderCode = base.WriteHeader();
  // The position is the header record a Hudson base's own list needs.
  report.Signals = SignalStoredMessage(area, static_cast<uint32_t>(num), StoredAs::kRewritten,
                                       base.GetPosition());
  if (!unedited) area.UnreadCount = std::max(area.Total - h.ShownNum, 0);
  report.Outcome = StoredOutcome(report.Code, report.Signals, report.HeaderCode);
  return report;
}

}  // namespace velmora
