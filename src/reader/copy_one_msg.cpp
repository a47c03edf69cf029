// CopyOneMsg: the copy's header, addresses, attributes and text.
#include "reader/copy_one_msg.h"

#include "msgbase/text_settings.h"
#include "reader/kludge_lines.h"
#include "reader/own_aka_choice.h"
#include "setup/setup_items.h"
#include "writer/outbound/msgid_serial.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {

namespace {

constexpr std::string_view kOriginStart = " * Origin:";
constexpr std::string_view kSeenBy = "SEEN-BY:";

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

void ReadSourceText(MsgBase& base, SourceMsg& msg) {
  // A format that keeps control lines apart from the text (Squish) gives them here.
  const bool show = base.ShowKludges;
  base.ShowKludges = true;
  const MsgControlInfo control = base.GetControlKludges();
  base.ShowKludges = show;
  for (const std::string& line : control.Lines) msg.Lines.push_back(line);
  std::string line;
  bool open = false;
  while (!base.EndOfText()) {
    const char c = base.GetChar();
    if (c == '\0') break;  // the end of the text (a *.MSG file's NUL end mark)
    if (c == '\n') continue;
    if (c == '\r') {
      msg.Lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) msg.Lines.push_back(std::move(line));
  for (std::string& l : msg.Lines) base.TranslateLine(l);
}

// The text of the own address `index` (entry 0 when there is none such), or empty.
std::string AkaText(const TCollection* akas, int index) {
  if (akas == nullptr || akas->Count() == 0) return {};
  if (index < 0 || index >= akas->Count()) index = 0;
  const auto* aka = static_cast<const AkaRecord*>(akas->At(index));
  return aka != nullptr ? aka->Address : std::string();
}

// HH:MM with the hour in two digits, as every header layout stores it: JAM gives a
// one-digit hour padded with a blank (" 8:51"), which would reach a *.MSG or Squish date
// text as " 8:51:00" where FTS-0001 has "08:51:00".
std::string TwoDigitHourTime(const std::string& time) {
  std::string t = time.substr(0, 5);
  if (!t.empty() && t[0] == ' ') t[0] = '0';
  return t;
}

FidoAddr ParsedOr(const std::string& text, const FidoAddr& def) {
  FidoAddr a;
  return !text.empty() && ParseFullAddress(text, def, a) ? a : def;
}

// To and destination from a recipient name or address (the nodelist when it knows it),
// or from both, as a carbon-copy line gives them: "Name Zone:Net/Node".
void ApplyRecipient(const CopyTarget& t, std::string& to, FidoAddr& dest) {
  FidoAddr addr;
  const size_t blank = t.Recipient.rfind(' ');
  if (blank != std::string::npos && blank > 0 && ParseFullAddress(t.Recipient.substr(blank + 1), dest, addr)) {
    to = t.Recipient.substr(0, t.Recipient.find_last_not_of(' ', blank) + 1);
    dest = addr;
    return;
  }
  if (!ParseFullAddress(t.Recipient, dest, addr)) {
    if (t.Lookup.ByName) {
      if (std::optional<FidoAddr> found = t.Lookup.ByName(t.Recipient)) {
        to = t.Recipient;
        dest = *found;
      }
    }
    return;
  }
  if (t.Lookup.ByAddress) {
    if (std::optional<std::string> name = t.Lookup.ByAddress(addr)) to = *name;
  }
  dest = addr;
}

void SetAttributes(MsgBase& base, const SourceMsg& s, bool exported) {
  base.SetLocal(exported ? true : s.Local);
  base.SetReceived(exported ? false : s.Received);
  base.SetPrivate(s.Private);
  base.SetCrash(s.Crash);
  base.SetKillSent(s.KillSent);
  base.SetSent(exported ? false : s.Sent);
  base.SetFileAttach(s.FileAttach);
  base.SetReturnReceiptReq(s.ReturnReceiptReq);
  base.SetReturnReceipt(s.ReturnReceipt);
  base.SetFileRequest(s.FileRequest);
}

bool IsRouteLine(std::string_view line) {
  return StartsWith(line, kSeenBy) || IsKludgeNamed(line, "SEEN-BY") ||
         IsKludgeNamed(line, "PATH") || IsKludgeNamed(line, "Via");
}

// A route line in the target's form: SEEN-BY is a subfield of a JAM base and a plain text
// line elsewhere; PATH and Via are kludges everywhere.
void PutRouteLine(MsgBase& base, const std::string& line, bool jam) {
  const bool seenBy = StartsWith(line, kSeenBy) || IsKludgeNamed(line, "SEEN-BY");
  if (!seenBy) {
    base.PutKludge(line);
    return;
  }
  const std::string plain = line[0] == kKludgeMark ? line.substr(1) : line;
  if (jam) {
    base.PutKludge(std::string(1, kKludgeMark) + plain);
  } else {
    base.PutLine(plain);
  }
}

struct TextPlan {
  std::string originText;
  bool exported = false;  // an echomail or netmail target
  bool jam = false;
};

void PutText(MsgBase& base, const SourceMsg& s, const TextPlan& plan) {
  size_t lastOrigin = s.Lines.size();
  bool hasMsgId = false;
  for (size_t i = 0; i < s.Lines.size(); ++i) {
    if (StartsWith(s.Lines[i], kOriginStart)) lastOrigin = i;
    if (IsKludgeNamed(s.Lines[i], "MSGID")) hasMsgId = true;
  }
  // A copy is a new message: it has a MSGID of ours even when the source had none.
  if (!hasMsgId) base.PutKludge(MsgIdKludge(plan.originText));
  for (size_t i = 0; i < s.Lines.size(); ++i) {
    const std::string& line = s.Lines[i];
    if (IsKludgeNamed(line, "AREA") || IsKludgeNamed(line, "INTL") ||
        IsKludgeNamed(line, "FMPT") || IsKludgeNamed(line, "TOPT")) {
      continue;  // the target's own place and addresses come from SetOrig and SetDest
    }
    if (IsRouteLine(line)) {
      if (!plan.exported) PutRouteLine(base, line, plan.jam);
      continue;
    }
    if (IsKludgeNamed(line, "MSGID")) {
      base.PutKludge(MsgIdKludge(plan.originText));
    } else if (IsKludgeNamed(line, "CHRS")) {
      base.PutKludge(CopyCharsetLine(line));
    } else if (!line.empty() && line[0] == kKludgeMark) {
      base.PutKludge(line);
    } else if (i == lastOrigin) {
      base.PutLine(CopyOriginLine(line, plan.originText));
    } else {
      base.PutLine(line);
    }
  }
}

}  // namespace

void ReadSourceMsg(MsgBase& base, SourceMsg& msg) {
  msg = SourceMsg{};
  msg.Number = base.GetMsgNum();
  base.ReadHeader(false);
  base.ReadText();
  ReadSourceText(base, msg);
  msg.From = base.GetFrom();
  msg.To = base.GetTo();
  msg.Subject = base.GetSubj();
  msg.Date = base.GetDate();
  msg.Time = base.GetTime();
  base.GetOrig(msg.Orig);
  base.GetDest(msg.Dest);
  msg.ReplyTo = base.GetReplyTo();
  msg.Local = base.IsLocal();
  msg.Received = base.IsReceived();
  msg.Private = base.IsPrivate();
  msg.Crash = base.IsCrash();
  msg.KillSent = base.IsKillSent();
  msg.Sent = base.IsSent();
  msg.FileAttach = base.IsFileAttach();
  msg.ReturnReceiptReq = base.IsReturnReceiptReq();
  msg.ReturnReceipt = base.IsReturnReceipt();
  msg.FileRequest = base.IsFileRequest();
}

std::string CopyOriginLine(std::string_view line, std::string_view address) {
  std::string tail(1, '(');
  tail.append(address);
  tail += ')';
  const size_t paren = line.rfind('(');
  std::string head(paren == std::string_view::npos ? line : line.substr(0, paren));
  if (paren == std::string_view::npos) head += ' ';
  if (head.size() + tail.size() > kOriginLineMax) {
    while (!head.empty() && head.back() == ' ') head.pop_back();
    const size_t room = kOriginLineMax > tail.size() + 1 ? kOriginLineMax - tail.size() - 1 : 0;
    head.resize(std::max(std::min(head.size(), room), kOriginStart.size()));
    head += ' ';
  }
  return head + tail;
}

std::string CopyCharsetLine(std::string_view line) {
  const MsgTextSettings& set = CurrentMsgTextSettings();
  const std::string& name = !set.XlatExport.empty() ? set.XlatExport : set.XlatLocalSet;
  if (name.empty()) return std::string(line);
  std::string value = KludgeTail(line);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  const size_t blank = value.rfind(' ');
  const std::string level = blank == std::string::npos ? std::string() : value.substr(blank);
  return "\x01" "CHRS: " + name + level;
}

CopyOutcome CopyOneMsg(const SourceMsg& src, MsgBase& base, CopyTarget& t) {
  AreaItem& area = *t.Area;
  const bool echo = area.Kind == kKindEcho, net = area.Kind == kKindNetmail;
  // The final addresses first, so that each setter runs once.
  FidoAddr orig = src.Orig, dest = src.Dest;
  std::string to = src.To;
  if (!t.CarbonCopyArea && (echo || net)) orig = ParsedOr(AkaText(t.Akas, area.AkaIndex), orig);
  if (!t.Recipient.empty()) ApplyRecipient(t, to, dest);
  if (net && t.Akas != nullptr && t.Akas->Count() > 0) {
    area.AkaIndex = static_cast<uint8_t>(BestOwnAka(dest, *t.Akas, area.AkaIndex));
    orig = ParsedOr(AkaText(t.Akas, area.AkaIndex), orig);
  }
  base.NewMsg();
  base.SetAreaKind(BaseAreaKindOf(area.Kind));
  base.SetOrig(orig);
  base.SetDest(dest);
  base.SetFrom(src.From);
  base.SetTo(to);
  base.SetSubj(src.Subject);
  base.SetReplyTo(t.SameArea ? src.ReplyTo : 0);
  base.SetReplyFirst(0);
  base.SetDate(src.Date);
  base.SetTime(TwoDigitHourTime(src.Time));
  SetAttributes(base, src, echo || net);
  base.SetExportPending(!net);
  if (!t.AreaText.empty()) base.PutKludge("\x01" "AREA:" + t.AreaText);
  PutText(base, src, TextPlan{AddrToStr(orig), echo || net, area.BaseType == kBaseJam});
  CopyOutcome out;
  out.code = base.SaveNewMsg();
  if (MsgStored(out.code)) out.number = base.GetMsgNum();
  return out;
}

}  // namespace velmora
