// Posting a file as messages: the defaults, the parts' messages, the command.
#include "writer/post_file.h"

#include <memory>

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "core/fileio.h"
#include "core/resid.h"
#include "core/ui/file_dialog.h"
#include "core/ui/progress_dialog.h"
#include "core/ui/resource.h"
#include "msgbase/msgbase.h"
#include "reader/kludge_lines.h"
#include "reader/load_current_msg.h"
#include "reader/msg_list_view.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "tv/base/formatstr.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/compose/own_address.h"
#include "writer/outbound/msgid_serial.h"
#include "writer/outbound/robot_netmail.h"
#include "writer/outbound/tosser_signals.h"
#include "writer/save/composed_copies.h"
#include "writer/uuencode_file.h"

namespace velmora {

namespace {

constexpr char kLineChar = '\xC4';
constexpr size_t kTextBarLead = 65;   // line characters before a text part's bar
constexpr size_t kTextBarCells = 10;
constexpr size_t kTextRuleWidth = 78;  // the rule after a text part
constexpr char kEncodingLabel[] = "Encoding";

std::string Kludge(std::string_view text) {
  std::string line(1, kKludgeMark);
  line += text;
  return line;
}

// "[i/m] " and the subject.
std::string PartSubject(size_t i, size_t m, const std::string& subject) {
  std::string s(1, '[');
  s += std::to_string(i);
  s += '/';
  s += std::to_string(m);
  s += "] ";
  s += subject;
  return s;
}

bool IsNetmail(const AreaContext& ctx) { return ctx.Area != nullptr && ctx.Area->Kind == kKindNetmail; }

// The bar of a text part: 65 line characters, "[", k blocks, "-" for the rest of 10, "]"
// and one more line character.
std::string TextPartBar(size_t i, size_t m) {
  const size_t full = m <= 1 ? kTextBarCells : i * kTextBarCells / m;
  return std::string(kTextBarLead, kLineChar) + "[" + std::string(full, kPostBlockChar) +
         std::string(kTextBarCells - full, '-') + "]" + kLineChar;
}

struct PostAddrs {
  FidoAddr orig{};
  FidoAddr dest{};
};

// The origin from the From address (the area's own address when it does not parse),
// the destination from the To address against the origin.
PostAddrs ParsePostAddrs(const AreaContext& ctx, const PostHeader& h) {
  PostAddrs a;
  if (!ParseFullAddress(h.FromAddr, FidoAddr{}, a.orig) &&
      !ParseFullAddress(ctx.Header.OwnAddrText, FidoAddr{}, a.orig))
    a.orig = ctx.Header.OrigAddr;
  if (!ParseFullAddress(h.ToAddr, a.orig, a.dest)) a.dest = a.orig;
  return a;
}

// The header fields of part i of m (after NewMsg).
void PutPartHeader(MsgBase& base, const AreaItem& area, const PostHeader& h, const PostAddrs& a, size_t i,
                   size_t m) {
  const PackedDateTime now = GetPackedNow();
  const bool netmail = area.Kind == kKindNetmail;
  base.SetFrom(h.FromName);
  base.SetTo(h.ToName);
  base.SetSubj(PartSubject(i, m, h.Subject));
  base.SetPrivate(netmail);
  base.SetDate(PackedDateStr(now));
  base.SetTime(PackedTimeStr(now));
  base.SetLocal(true);
  base.SetExportPending(!netmail);
  base.SetSent(false);
  base.SetAreaKind(BaseAreaKindOf(area.Kind));
  base.SetOrig(a.orig);
  base.SetDest(a.dest);
}

// What a saved part earns: the tosser's signals, the counters and the carbon copy.
void AfterSavedPart(AreaContext& ctx, int32_t number, PostReport& r) {
  AreaItem& area = *ctx.Area;
  ++r.Stored;
  if (!SignalStoredMessage(area, static_cast<uint32_t>(number), StoredAs::kNew).Ok()) ++r.SignalErrors;
  CountStoredMsgInShownArea(area);
  const SetupRecord& setup = GlobalSetup().Record;
  const std::string& cc = setup.CarbonCopy;
  if ((setup.CarbonCopyFlags & kCarbonCopyPostedFiles) == 0 || cc.empty() || UpStr(cc) == UpStr(area.Tag)) return;
  std::string failure = CopySavedMsg(ctx, number, cc, area.Tag, "");
  if (!failure.empty()) r.CopyFailures.push_back(std::move(failure));
}

// The header dialog over the defaults; false on Cancel.
bool AskPostHeader(const AreaContext& ctx, PostMode mode, PostHeader& h) {
  HeaderEditDialog d(LangStr(mode == PostMode::kUuencode ? lngPostUueTitle : lngPostTextTitle), !IsNetmail(ctx));
  d.SetHeader(DefaultPostHeader(ctx));
  if (TProgram::deskTop->ExecView(&d) != cmOK) return false;
  h = d.Header();
  return true;
}

// The file to post; empty on Cancel, and after the box of string 98 when the name is
// empty or names no file.
std::string AskPostFile() {
  FileDialog d(LangStr(lngPostFileTitle), LangStr(lngOK), "*");
  if (TProgram::deskTop->ExecView(&d) != cmOK) return {};
  const std::string name = d.FileName();
  if (name.empty() || !FileExists(name)) {
    MessageBox(LangStr(lngPostNoFile), mfError | mfOKButton);
    return {};
  }
  return name;
}

// Every part of the file, in memory; false (after an error box) when it could not be
// read whole. The uuencoder shows its progress by sections.
bool BuildPostParts(const std::string& file, PostMode mode, size_t lines, std::vector<TextPart>& parts) {
  int code = 0;
  if (mode == PostMode::kText) {
    code = ReadTextFileParts(file, lines, &parts);
  } else {
    auto progress = std::make_unique<ProgressDialog>(LangStr(lngPostUueTitle));
    progress->options |= ofCentered;
    TProgram::deskTop->Insert(progress.get());
    size_t shown = 0;
    code = UuencodeFile(file, lines, &parts, [&](size_t k, size_t total) {
      if (k != shown) (void)velmora::Update(progress.get(), kEncodingLabel, static_cast<int32_t>(k),
                                            static_cast<int32_t>(total));
      shown = k;
      return true;
    });
  }
  if (code == 0) return true;
  MessageBox("The file could not be read:\n%s", {FormatArg(file)}, mfError | mfOKButton);
  return false;
}

// The reader on the remembered message again, and the list's page reloaded.
void ShowAfterPost(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  LoadCurrentMsg(ctx, LoadFlags{});
  reader.ShowLoaded();
  reader.DrawView();
  if (auto* list = dynamic_cast<MsgListWindow*>(ctx.MsgListWin)) {
    list->ListView->Refill();
    list->DrawView();
  }
}

}  // namespace

PostHeader DefaultPostHeader(const AreaContext& ctx) {
  PostHeader h;
  const MsgHeaderInfo& shown = ctx.Header;
  if (ctx.Profile != nullptr) h.FromName = ctx.Profile->UserName;
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  if (IsNetmail(ctx) && akas != nullptr && akas->Count() > 0) {
    h.FromAddr = OwnAddressText(ItemAt<AkaRecord>(*akas, 0).Address);
    h.ToName = shown.FromName;
    h.ToAddr = AddrToStr(shown.OrigAddr);
  } else {
    h.FromAddr = shown.OwnAddrText;
    h.ToName = IsNetmail(ctx) ? shown.FromName : GlobalSetup().Record.WhoTo;
    if (IsNetmail(ctx)) h.ToAddr = AddrToStr(shown.OrigAddr);
  }
  h.Subject = shown.Subject;
  return h;
}

std::vector<std::string> PostPartBody(PostMode mode, size_t i, size_t m, const TextPart& part) {
  std::vector<std::string> body;
  body.reserve(part.size() + 8);
  if (mode == PostMode::kText) {
    body.push_back(TextPartBar(i, m));
    body.emplace_back();
  }
  body.insert(body.end(), part.begin(), part.end());
  if (mode == PostMode::kText) {
    body.emplace_back();
    body.push_back(std::string(kTextRuleWidth, kLineChar));
  }
  body.emplace_back();
  body.push_back("--- " + std::string(kVersionText));
  return body;
}

PostReport PostParts(AreaContext& ctx, const PostHeader& header, PostMode mode,
                     const std::vector<TextPart>& parts) {
  PostReport r;
  r.Parts = parts.size();
  MsgBase& base = *ctx.Base;
  const int32_t remembered = base.GetMsgNum();
  const PostAddrs addrs = ParsePostAddrs(ctx, header);
  const std::string kindLine = mode == PostMode::kUuencode ? std::string(kUueVerKludge)
                                                           : Kludge("TEXTPOST: " + std::string(kVersionText));
  for (size_t i = 1; i <= parts.size(); ++i) {
    base.NewMsg();
    PutPartHeader(base, *ctx.Area, header, addrs, i, parts.size());
    base.PutKludge(MsgIdKludge(AddrToStr(addrs.orig)));
    base.PutLine(Kludge("PID: " + std::string(kVersionText)));
    base.PutLine(kindLine);
    for (const std::string& line : PostPartBody(mode, i, parts.size(), parts[i - 1])) base.PutLine(line);
    r.Code = base.SaveNewMsg();
    if (!MsgStored(r.Code)) break;
    AfterSavedPart(ctx, base.GetMsgNum(), r);
  }
  if (r.Ok()) r.Code = kMsgBaseOk;
  base.SeekMsg(remembered);
  return r;
}

std::string PostFailureText(const PostReport& r) {
  std::string text;
  if (!r.Ok()) {
    text = "Part " + std::to_string(r.Stored + 1) + " of " + std::to_string(r.Parts) +
           " could not be saved (error " + std::to_string(r.Code) + "); " + std::to_string(r.Stored) +
           " posted";
  }
  if (r.SignalErrors > 0) {
    if (!text.empty()) text += "\n";
    text += "The tosser could not be told of " + std::to_string(r.SignalErrors) + " part(s)";
  }
  for (const std::string& f : r.CopyFailures) text += (text.empty() ? "" : "\n") + f;
  return text;
}

void PostFileAsMsgs(ReaderWindow& reader, PostMode mode) {
  AreaContext& ctx = reader.Context;
  if (TProgram::deskTop == nullptr || ctx.Base == nullptr || ctx.Area == nullptr) return;
  // While a message of the area is being written, its editor comes forward instead.
  if (ctx.EditorWin != nullptr) {
    ctx.EditorWin->Select();
    return;
  }
  PostHeader header;
  if (!AskPostHeader(ctx, mode, header)) return;
  const std::string file = AskPostFile();
  if (file.empty()) return;
  std::vector<TextPart> parts;
  if (!BuildPostParts(file, mode, PostLinesPerPart(header.Lines), parts)) return;
  const PostReport r = PostParts(ctx, header, mode, parts);
  ShowAfterPost(reader);
  if (const std::string text = PostFailureText(r); !text.empty())
    MessageBox("%s", {FormatArg(text)}, mfError | mfOKButton);
}

}  // namespace velmora
