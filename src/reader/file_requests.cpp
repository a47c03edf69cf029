// File requests: the names a text mentions, the subjects, the requests and the command.
#include "reader/file_requests.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/strutil.h"
#include "core/ui/resource.h"
#include "msgbase/factory.h"
#include "reader/request_box.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/commands.h"
#include "shell/picker_dialogs.h"
#include "tv/base/cp866.h"
#include "tv/program.h"
#include "tv/window.h"
#include "writer/outbound/robot_netmail.h"

namespace velmora {

namespace {

constexpr size_t kNameMaxLen = 12;
constexpr size_t kNameMaxBeforeDot = 8;
constexpr size_t kNameMaxAfterDot = 3;

bool IsOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The characters a word around a full stop runs over.
bool IsNameChar(char c) { return IsWordChar(c) || IsOneOf(c, "!#-./@_~"); }

// A word that has the form of a file name: short, one full stop, 8.3 at most.
bool HasNameForm(std::string_view word) {
  if (word.size() > kNameMaxLen || std::count(word.begin(), word.end(), '.') != 1) return false;
  const size_t dot = word.find('.');
  const size_t after = word.size() - dot - 1;
  return dot <= kNameMaxBeforeDot && after >= 1 && after <= kNameMaxAfterDot;
}

// A name a mailer takes: digits, Latin letters and ! - . @ _ ~ only.
bool IsRequestableName(std::string_view word) {
  for (char c : UpStr(word))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || IsOneOf(c, "!-.@_~"))) return false;
  return true;
}

// The items of one line, appended to `items`.
void ScanLine(std::string line, std::vector<std::string>& items) {
  line = TrimLeftCh(line, ' ');
  size_t dot = 0;
  while ((dot = line.find('.', dot)) != std::string::npos) {
    size_t begin = dot, end = dot + 1;
    while (begin > 0 && IsNameChar(line[begin - 1])) --begin;
    while (end < line.size() && IsNameChar(line[end])) ++end;
    const std::string word = line.substr(begin, end - begin);
    if (!HasNameForm(word)) {
      ++dot;
      continue;
    }
    // A blank after the name keeps it apart from what follows, so that the item's
    // first word is the name alone.
    line.insert(end, 1, ' ');
    dot = end;
    if (IsRequestableName(word)) {
      line.erase(0, begin);
      dot = end - begin;
      items.push_back(line);
    }
  }
}

bool HasAddress(const FidoAddr& a) { return a.zone != 0 && (a.net != 0 || a.node != 0); }

std::vector<AreaItem*> NetmailAreas() {
  std::vector<AreaItem*> areas;
  for (AreaItem* a : RunAreas())
    if (a->Kind == kKindNetmail) areas.push_back(a);
  return areas;
}

// The names the user checks among the items of the shown text (and "FILES"); false when
// the list is left without OK or with nothing checked.
bool ChooseNames(const AreaContext& ctx, std::vector<std::string>& names) {
  std::vector<std::string> lines;
  if (ctx.TextLines != nullptr)
    for (int32_t i = 0; i < ctx.TextLines->Count(); ++i) lines.push_back(ctx.TextLines->Line(i));
  std::vector<std::string> found = MentionedFileItems(lines);
  if (!found.empty()) found.emplace_back(kFileListRequest);
  TCollection items(std::max<int32_t>(static_cast<int32_t>(found.size()), 1), 8);
  for (const std::string& text : found) items.Insert(new CheckItem(text));
  const std::string title = LangStr(lngRequestFilesTitle), label = LangStr(lngRequestFilesLabel);
  if (RunPicker(new CheckListDialog(title, label), items, 0) < 0) return false;
  for (int32_t i = 0; i < items.Count(); ++i) {
    const auto* item = static_cast<const CheckItem*>(items.At(i));
    if (item->Checked != 0) names.push_back(RequestedName(item->Text));
  }
  return !names.empty();
}

// The netmail area of the requests: the only one, or the one picked; nullptr when the
// picker is cancelled.
AreaItem* ChooseNetmailArea(const std::vector<AreaItem*>& areas) {
  if (areas.size() == 1) return areas.front();
  TNonOwningCollection list(static_cast<int32_t>(areas.size()), 4);
  for (AreaItem* a : areas) list.Insert(a);
  const int row = PickArea(list, 0, false);
  return row >= 0 && row < list.Count() ? static_cast<AreaItem*>(list.At(row)) : nullptr;
}

// The parties of the requests to the sender of the shown message; false (with a box)
// when there is no address to send from or to.
bool RequestParties(const AreaContext& ctx, FileRequestParties& parties) {
  parties.Dest = ctx.Header.OrigAddr;
  parties.ToName = ctx.Header.FromName;
  parties.FromName = ctx.Profile != nullptr ? ctx.Profile->UserName : std::string();
  if (!HasAddress(parties.Dest)) {
    ShowRequestBox("The message has no sender address: no file request written");
    return false;
  }
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  const auto* main = akas != nullptr && akas->Count() > 0 ? static_cast<const AkaRecord*>(akas->At(0)) : nullptr;
  if (main == nullptr || !ParseFullAddress(main->Address, parties.Dest, parties.Orig) || !HasAddress(parties.Orig)) {
    ShowRequestBox("There is no main own address: no file request written");
    return false;
  }
  return true;
}

// The requests through a base of the netmail area's own; the reader's base is never
// switched. A reader showing that very area recounts afterwards.
void WriteIntoArea(AreaContext& ctx, AreaItem& area, const FileRequestParties& parties,
                   const std::vector<std::string>& names) {
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(AreaBaseSpec(area), base)) {
    ShowRequestBox("Cannot open area " + area.Tag + ": no file request written");
    return;
  }
  const FileRequestResult r = WriteFileRequests(*base, area, parties, FileRequestSubjects(names));
  if (!CloseMsgBase(base)) base.reset();
  if (!r.Written.empty() && ctx.ReaderWin != nullptr && ctx.Area != nullptr &&
      ctx.Area->BaseType == area.BaseType && ctx.Area->Path == area.Path)
    message(ctx.ReaderWin, evCommand, cmRecountAreas, nullptr);
  if (!r.Ok()) ShowRequestBox(FileRequestFailureText(r));
}

}  // namespace

std::vector<std::string> MentionedFileItems(const std::vector<std::string>& lines) {
  std::vector<std::string> items;
  for (const std::string& line : lines) ScanLine(line, items);
  return items;
}

std::string RequestedName(const std::string& item) { return item.substr(0, item.find(' ')); }

std::vector<std::string> FileRequestSubjects(const std::vector<std::string>& names) {
  std::vector<std::string> subjects;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % kNamesPerFileRequest == 0) subjects.emplace_back();
    subjects.back() += names[i] + " ";
  }
  return subjects;
}

MsgBaseCode WriteFileRequestMsg(MsgBase& base, const FileRequestParties& parties,
                                const std::string& subject) {
  RobotNetmail msg;
  msg.Orig = parties.Orig;
  msg.Dest = parties.Dest;
  msg.FromName = parties.FromName;
  msg.ToName = parties.ToName;
  msg.Subject = subject;
  msg.FileRequest = true;
  return WriteRobotNetmail(base, msg);
}

FileRequestResult WriteFileRequests(MsgBase& base, AreaItem& area, const FileRequestParties& parties,
                                    const std::vector<std::string>& subjects) {
  FileRequestResult r;
  for (const std::string& subject : subjects) {
    const MsgBaseCode code = WriteFileRequestMsg(base, parties, subject);
    if (!MsgStored(code)) {
      r.Code = code;
      r.Failed = subject;
      break;
    }
    CountStoredMsg(area);
    r.Written.push_back(subject);
  }
  return r;
}

std::string FileRequestFailureText(const FileRequestResult& r) {
  std::string text = "File request not saved (error ";
  text += std::to_string(r.Code);
  text += "): ";
  text += TrimRightBlanks(r.Failed);
  if (r.Written.empty()) return text + "\rNo request was written";
  text += "\rWritten:";
  for (const std::string& s : r.Written) {
    text += '\r';
    text += TrimRightBlanks(s);
  }
  return text;
}

void RequestMentionedFiles(AreaContext& ctx) {
  if (ctx.Area == nullptr || ctx.Area->Total <= 0) return;
  const std::vector<AreaItem*> netmail = NetmailAreas();
  if (netmail.empty()) return ShowRequestBox("There is no netmail area: no file request written");
  FileRequestParties parties;
  if (!RequestParties(ctx, parties)) return;
  std::vector<std::string> names;
  if (!ChooseNames(ctx, names)) return;
  AreaItem* area = ChooseNetmailArea(netmail);
  if (area == nullptr) return;
  WriteIntoArea(ctx, *area, parties, names);
}

}  // namespace velmora
