// CopyMoveMsgs: choosing the targets, reading the sources, one target after another.
#include "reader/copy_msgs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "msgbase/factory.h"
#include "nodelist/nodelist.h"
#include "reader/copy_one_msg.h"
#include "reader/load_current_msg.h"
#include "reader/marked_choice.h"
#include "reader/msg_list_window.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/commands.h"
#include "shell/picker_dialogs.h"
#include "shell/shell_state.h"
#include "setup/setup_file.h"
#include "tv/base/cp866.h"
#include "tv/menu.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/window.h"
#include "writer/outbound/robot_netmail.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {

namespace {

// The areas the user marks in the picker, in list order (the focused one when none).
bool PickTargets(AreaContext& ctx, std::vector<AreaItem*>& targets) {
  AreaList& areas = RunAreas();
  auto list = AreaPickCollection(areas);
  const int start = std::max(0, areas.IndexOf(ctx.Area));
  const int row = PickArea(*list, start, true);
  if (row < 0) return false;
  for (AreaItem* a : areas)
    if (a->Selected != 0) targets.push_back(a);
  if (targets.empty() && row < list->Count()) targets.push_back(static_cast<AreaItem*>(list->At(row)));
  return true;
}

AreaItem* FirstNetmailArea(const AreaList& areas) {
  for (AreaItem* a : areas)
    if (a->Kind == kKindNetmail) return a;
  return nullptr;
}

RecipientLookup RunRecipientLookup() {
  RecipientLookup lookup;
  lookup.ByName = [](const std::string& name) -> std::optional<FidoAddr> {
    Nodelist* nl = RunNodelist();
    if (nl == nullptr || !nl->Open()) return std::nullopt;
    std::optional<FidoAddr> found;
    if (nl->FindByName(name, false) && nl->Found) found = nl->Addr;
    nl->Close();
    return found;
  };
  lookup.ByAddress = [](const FidoAddr& addr) -> std::optional<std::string> {
    Nodelist* nl = RunNodelist();
    if (nl == nullptr || !nl->Open()) return std::nullopt;
    std::optional<std::string> found;
    if (nl->FindByAddress(addr) && nl->Found && nl->ReadNodeLine()) found = nl->SysopName;
    nl->Close();
    return found;
  };
  return lookup;
}

// Every message to copy, read whole; numbers that no longer exist are passed by. The
// base is put back on `current` afterwards.
std::vector<SourceMsg> ReadSources(MsgBase& base, const std::vector<int32_t>& numbers, int32_t current) {
  std::vector<SourceMsg> sources;
  for (int32_t n : numbers) {
    base.SeekMsg(n);
    if (!base.MsgFound() || base.GetMsgNum() != n) continue;
    sources.emplace_back();
    ReadSourceMsg(base, sources.back());
  }
  base.SeekMsg(current);
  return sources;
}

// True when the two areas are one base: the same format and the same files.
bool SameBase(const AreaItem& a, const AreaItem& b) {
  return &a == &b || (a.BaseType == b.BaseType && a.Path == b.Path);
}

struct CopyRun {
  AreaContext& ctx;
  const std::vector<SourceMsg>& sources;
  const std::string& areaText;
  const std::string& recipient;
  CopyResult& result;
};

// The stored copy's counters and signals.
void CountStoredCopy(AreaItem& area, int32_t number, CopyResult& r) {
  ++r.Stored;
  CountStoredMsg(area);
  if (!SignalStoredMessage(area, static_cast<uint32_t>(number), StoredAs::kNew).Ok()) ++r.SignalErrors;
}

// All copies into one target base; false after a failed save.
bool CopyInto(CopyRun& run, AreaItem& area, MsgBase& base) {
  CopyTarget t;
  t.Area = &area;
  t.SameArea = &area == run.ctx.Area;
  const std::string& cc = GlobalSetup().Record.CarbonCopy;
  t.CarbonCopyArea = !cc.empty() && FindTargetArea(RunAreas(), cc) == &area;
  t.AreaText = run.areaText;
  t.Recipient = run.recipient;
  t.Akas = GlobalSetup().Lists.Akas.get();
  if (!run.recipient.empty()) t.Lookup = RunRecipientLookup();
  for (const SourceMsg& src : run.sources) {
    const CopyOutcome out = CopyOneMsg(src, base, t);
    if (!MsgStored(out.code)) {
      run.result.Failure = CopyFailure::kSaveFailed;
      run.result.Code = out.code;
      run.result.Tag = area.Tag;
      return false;
    }
    CountStoredCopy(area, out.number, run.result);
  }
  return true;
}

// One target: through the source's own base when it is the same base, else its own.
// Another board of the source's Hudson directory is an object of its own on the shared
// files, which is safe: the sources were read whole before, its saves hold the lock
// byte through its own descriptor (an open-file-description lock, which keeps out the
// source's base as it keeps out another program), and the source's base reads the index
// and counters again by their stamp before its next move.
bool CopyToTarget(CopyRun& run, AreaItem& area) {
  AreaContext& ctx = run.ctx;
  if (SameBase(*ctx.Area, area)) {
    const int32_t current = ctx.Base->GetMsgNum();
    const bool ok = CopyInto(run, area, *ctx.Base);
    ctx.Base->SeekMsg(current);
    TWindow* win = ctx.ReaderWin != nullptr ? ctx.ReaderWin : ctx.MsgListWin;
    if (win != nullptr) message(win, evCommand, cmRecountAreas, nullptr);
    return ok;
  }
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(AreaBaseSpec(area), base)) {
    run.result.Failure = CopyFailure::kOpenFailed;
    run.result.Tag = area.Tag;
    return false;
  }
  const bool ok = CopyInto(run, area, *base);
  if (!CloseMsgBase(base)) base.reset();
  return ok;
}

// Which messages: the marked ones when the user says so, else the current one.
bool ChooseMessages(AreaContext& ctx, bool interactive, bool quiet, std::vector<int32_t>& numbers) {
  const int32_t current = ctx.Base->GetMsgNum();
  const LongCollection& marked = ctx.Area->MarkedMsgs;
  if (interactive && !quiet && marked.Count() > 0) {
    const uint16_t choice = AskMarkedOrCurrent(ctx);
    if (choice != kChooseMarked && choice != kChooseCurrent) return false;
    if (choice == kChooseMarked) {
      for (int32_t i = 0; i < marked.Count(); ++i) numbers.push_back(marked.LongAt(i));
      return true;
    }
  }
  numbers.push_back(current);
  return true;
}

// The targets by the three ways of asking; false when there are none (cancelled or
// named wrongly, as the result says).
bool ChooseTargets(const std::string& tag, const std::string& recipient, AreaContext& ctx,
                   std::vector<AreaItem*>& targets, CopyResult& r) {
  if (!recipient.empty()) {
    AreaItem* net = FirstNetmailArea(RunAreas());
    if (net != nullptr) targets.push_back(net);
  } else if (!tag.empty()) {
    if (AreaItem* a = FindTargetArea(RunAreas(), tag)) targets.push_back(a);
  } else if (!PickTargets(ctx, targets)) {
    r.Cancelled = true;
    return false;
  }
  if (targets.empty()) {
    r.Failure = CopyFailure::kNoSuchArea;
    r.Tag = recipient.empty() ? tag : std::string();
    return false;
  }
  return true;
}

// The reader's message loaded again and drawn, the message list's page read again (a
// copy into the area shown is a new row) and drawn.
void ShowAfterCopies(AreaContext& ctx) {
  LoadCurrentMsg(ctx, LoadFlags{});
  if (ctx.ReaderWin != nullptr) ctx.ReaderWin->DrawView();
  if (auto* list = dynamic_cast<MsgListWindow*>(ctx.MsgListWin)) {
    list->ListView->LoadPage();
    list->DrawView();
  }
}

void ShowFailure(const CopyResult& r) {
  if (r.Ok() || TProgram::application == nullptr) return;
  MessageBox(CopyFailureText(r), mfError | mfOKButton);
}

}  // namespace

uint16_t AskMarkedOrCurrent(AreaContext& ctx) {
  switch (AskMarkedOrCurrent(ctx.ReaderWin, lngCopyMarked, lngCopyCurrent)) {
    case MarkedChoice::kMarked: return kChooseMarked;
    case MarkedChoice::kCurrent: return kChooseCurrent;
    case MarkedChoice::kNone: break;
  }
  return kChooseCancel;
}

AreaItem* FindTargetArea(const AreaList& areas, std::string_view tag) {
  for (AreaItem* a : areas)
    if (a->Tag == tag) return a;
  const std::string upper = UpStr(tag);
  for (AreaItem* a : areas)
    if (UpStr(a->Tag) == upper) return a;
  return nullptr;
}

void RunCopyMoveCommand(AreaContext& ctx) {
  if (ctx.EditorWin != nullptr) {
    ctx.EditorWin->Select();
    return;
  }
  if (ctx.Area == nullptr || ctx.Area->Total <= 0) return;
  ctx.HomeArea = ctx.Area;
  ctx.OrigHeader = ctx.Header;
  (void)CopyMoveMsgs(std::string(), std::string(), ctx, false, std::string());
}

std::string CopyFailureText(const CopyResult& r) {
  switch (r.Failure) {
    case CopyFailure::kNone: return {};
    case CopyFailure::kNoSuchArea:
      return r.Tag.empty() ? "No netmail area for the copy" : "No area " + r.Tag;
    case CopyFailure::kOpenFailed: return "Cannot open area " + r.Tag;
    case CopyFailure::kSaveFailed:
      return "Copy not saved in " + r.Tag + " (error " + std::to_string(r.Code) + ")";
  }
  return {};
}

CopyResult CopyMoveMsgs(const std::string& targetTag, const std::string& areaText,
                        AreaContext& ctx, bool quiet, const std::string& recipient) {
  CopyResult r;
  if (ctx.Base == nullptr || ctx.Area == nullptr) return r;
  const bool interactive = targetTag.empty() && recipient.empty();
  for (AreaItem* a : RunAreas()) a->Selected = 0;
  std::vector<int32_t> numbers;
  if (!ChooseMessages(ctx, interactive, quiet, numbers)) {
    r.Cancelled = true;
    return r;
  }
  std::vector<AreaItem*> targets;
  if (ChooseTargets(targetTag, recipient, ctx, targets, r)) {
    const int32_t current = ctx.Base->GetMsgNum();
    // A *.MSG directory is scanned again first, so that a message another program
    // removed meanwhile is passed by rather than read as an empty one.
    if (ctx.Area->BaseType == kBaseMsgDir) (void)ctx.Base->GetMsgCount(true);
    const std::vector<SourceMsg> sources = ReadSources(*ctx.Base, numbers, current);
    CopyRun run{ctx, sources, areaText, recipient, r};
    for (AreaItem* area : targets)
      if (!CopyToTarget(run, *area)) break;
    if (ctx.Area->BaseType == kBaseMsgDir) (void)ctx.Base->GetMsgCount(true);
    ctx.Base->SeekMsg(current);
    if (interactive || !recipient.empty()) ShowAfterCopies(ctx);
  }
  if (interactive) ShowFailure(r);
  return r;
}

}  // namespace velmora
