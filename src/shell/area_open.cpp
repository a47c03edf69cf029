// OpenArea and RecountAreas, and the counting both share with the start-up scan.
#include "shell/area_open.h"

#include "msgbase/basespec.h"
#include "msgbase/factory.h"
#include "msgbase/vieworder.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "tv/event.h"
#include "tv/window.h"

namespace velmora {

namespace {

// A function-local static is built on first use, so the order in which source files are
// initialised does not matter. It stays empty until an opener is set, and ShowOpenedArea tests for
// that.
AreaViewerOpener& ViewerOpener() {
  static AreaViewerOpener opener;
  return opener;
}

// Returns the pointer by reference so that SetRunAreas can assign through it; null selects the
// areas of the setup.
AreaList*& RunAreasOverride() {
  static AreaList* areas = nullptr;
  return areas;
}

// Growth of a personal list made for the scan.
constexpr int32_t kPersonalListDelta = 3;

// The member group of an area: the last whose GroupId matches, else the first.
const MemberGroup* AreaMemberGroup(const AreaItem& area) {
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  if (groups == nullptr || groups->Count() == 0) return nullptr;
  const MemberGroup* chosen = nullptr;
  for (int32_t i = 0; i < groups->Count(); ++i) {
    const MemberGroup& g = ItemAt<MemberGroup>(*groups, i);
    if (g.GroupId == area.MemberGroupId) chosen = &g;
  }
  return chosen != nullptr ? chosen : &ItemAt<MemberGroup>(*groups, 0);
}

std::unique_ptr<AreaItemLink> NewAreaLink(AreaItem& area) {
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  return std::make_unique<AreaItemLink>(
      area, groups != nullptr ? MemberGroupUserNames(*groups) : std::vector<std::string>{});
}

// Step 7 and 8: the base stands on the message the reader will show, and UnreadCount
// counts the messages after it.
void PlaceAtLastRead(MsgBase& base, AreaItem& area, int32_t key) {
  const int32_t lastRead = base.ReadLastRead(key);
  base.SeekMsg(lastRead);
  // The lastread message may be gone; the highest message is tried next, then the one before the
  // current position.
  if (!base.MsgFound()) base.SeekMsg(base.GetHighMsgNum());
  if (!base.MsgFound()) base.SeekPrev();
  if (area.UnreadCount == 0) return;
  const bool onLastRead = base.ReadLastRead(key) == base.GetMsgNum();
  const bool allUnread = area.UnreadCount == area.Total;
  // Worked with Total 10 and UnreadCount 3, standing on the lastread message: without the option
  // the count goes to 4 and back to 3, as that message was read already. With the option the base
  // moves on one message and the count drops to 2. With all 10 unread, the message shown is itself
  // new and 9 remain.
  if ((GlobalSetup().Record.ViewerOptions & kViewerStartAfterLastRead) == 0) {
    if (onLastRead && !allUnread) ++area.UnreadCount;
  } else if (!allUnread && base.GetMsgNum() != base.GetHighMsgNum() && onLastRead) {
    base.SeekNext();
  }
  --area.UnreadCount;
}

// Step 11: the context gets the area's identity, base and bookmark.
void FillContext(AreaContext& ctx, AreaItem& area, std::unique_ptr<MsgBase> base,
                 std::unique_ptr<AreaItemLink> link) {
  const uint32_t msgOptions = GlobalSetup().Interface.MsgOptions;
  // The number of messages up to the opening position: 10 in total with 2 unread gives 8.
  ctx.Bookmark = (msgOptions & kMsgOptionsBookmark) != 0
                     ? static_cast<uint32_t>(area.Total - area.UnreadCount)
                     : 0;
  ctx.Profile = std::make_unique<MemberGroup>();
  if (const MemberGroup* g = AreaMemberGroup(area)) {
    ctx.Profile->Name = g->Name;
    ctx.Profile->UserName = g->UserName;
    ctx.Profile->Template = g->Template;
    ctx.Profile->OutputFile = g->OutputFile;
    ctx.Profile->TagLine = g->TagLine;
    ctx.Profile->TearLine = g->TearLine;
    ctx.Profile->Origin = g->Origin;
  }
  ctx.Area = &area;
  ctx.Link = std::move(link);
  ctx.Base = std::move(base);
  // The base holds a plain pointer to the link. Moving the unique_ptr leaves the link at its
  // address, and the context now owns both.
  ctx.Base->Owner = ctx.Link.get();
}

// Step 12: the reader or the message list; without them the context closes at once.
void ShowOpenedArea(AreaContext& ctx) {
  const bool list = (GlobalSetup().Interface.MsgOptions & kMsgOptionsOpenList) != 0;
  if (ViewerOpener()) ViewerOpener()(ctx, list);
  // Called whether or not an opener ran, so callers must not rely on ctx afterwards.
  CloseAreaContext(&ctx);
}

// Recounting is not re-entrant: a request during one runs once after it.
bool recountBusy = false;
// One flag, not a counter: several requests during a pass lead to a single further pass.
bool recountPending = false;

// A closed area is counted from its base, and an equal message total leaves its counters as they
// are. A base that cannot be opened leaves Changed untouched as well.
void RecountOneArea(AreaItem& area, TEvent& event) {
  const int32_t oldUnread = area.UnreadCount;
  AreaContext* ctx = nullptr;
  if (!FindAreaContext(area.Tag, ctx)) {
    std::unique_ptr<MsgBase> base;
    std::unique_ptr<AreaItemLink> link;
    if (!OpenAreaBaseForCount(area, base, link)) return;
    if (base->GetMsgCount(false) != area.Total)
      CountAreaBase(*base, area, AreaCountRules{.clampBelowFirst = false});
    CloseMsgBase(base);
  } else {
    // The window may clear the event it handles; the copy keeps the original intact for the next
    // area.
    TEvent copy = event;
    if (ctx->ReaderWin != nullptr) {
      ctx->ReaderWin->HandleEvent(copy);
    } else if (ctx->MsgListWin != nullptr) {
      ctx->MsgListWin->HandleEvent(copy);
    }
  }
  area.Changed = area.UnreadCount != oldUnread ? 1 : 0;
}

}  // namespace

std::string AreaBaseSpec(const AreaItem& area) { return MakeBaseSpec(area.BaseType, area.Path); }

// A lastread number above the highest message is lowered to it, 50 becoming 40 when 40 is the
// highest. With clampBelowFirst, 60 becomes 0 when the first message is 100. That check moves the
// base, so the caller has to set the position again. An empty base returns early and leaves the
// personal list alone.
void CountAreaBase(MsgBase& base, AreaItem& area, const AreaCountRules& rules) {
  area.Total = base.GetMsgCount(false);
  int32_t lastRead = base.ReadLastRead(LastReadKey(area.BaseType));
  if (lastRead > base.GetHighMsgNum()) lastRead = base.GetHighMsgNum();
  if (area.Total == 0) {
    area.UnreadCount = 0;
    return;
  }
  if (rules.clampBelowFirst) {
    base.SeekMsg(1);
    if (lastRead < base.GetMsgNum()) lastRead = 0;
  }
  if (rules.newPersonalList)
    area.PersonalMsgs = std::make_unique<LongCollection>(kPersonalListDelta, kPersonalListDelta);
  area.UnreadCount = base.CountUnread(lastRead, area.PersonalMsgs.get());
}

// The base keeps a plain pointer to the link, so the caller must keep the link alive until the
// base is closed.
bool OpenAreaBaseForCount(AreaItem& area, std::unique_ptr<MsgBase>& base,
                          std::unique_ptr<AreaItemLink>& link) {
  const std::string spec = AreaBaseSpec(area);
  if (spec.empty() || area.Path.empty() || !OpenMsgBase(spec, base)) return false;
  link = NewAreaLink(area);
  base->Owner = link.get();
  return true;
}

void SetAreaViewerOpener(AreaViewerOpener opener) { ViewerOpener() = std::move(opener); }

void OpenArea(AreaItem* area) {
  if (area == nullptr) return;
  AreaContext* ctx = nullptr;
  if (FindAreaContext(area->Tag, ctx)) {
    if (ctx->ReaderWin != nullptr) return ctx->ReaderWin->Select();
    if (ctx->MsgListWin != nullptr) return ctx->MsgListWin->Select();
    return ShowOpenedArea(*ctx);
  }
  const std::string spec = AreaBaseSpec(*area);
  // These checks come before OpenOrCreateMsgBase, which might otherwise create a base that no
  // context could take.
  if (!HasFreeAreaSlot() || area->Path.empty() || spec.empty()) return;
  area->Changed = 0;
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(spec, base)) return;
  std::unique_ptr<AreaItemLink> link = NewAreaLink(*area);
  base->Owner = link.get();
  DropViewOrder(*base);
  if (base->GetMsgCount(false) != area->Total) CountAreaBase(*base, *area, AreaCountRules{});
  const int32_t key = LastReadKey(area->BaseType);
  PlaceAtLastRead(*base, *area, key);
  // Must follow PlaceAtLastRead, which still needs the old pointer. From here on the message shown
  // counts as read.
  base->WriteLastRead(base->GetMsgNum(), key);
  if (!OpenAreaContext(area->Tag, ctx)) {
    // Closed explicitly while its owner still exists: link was declared after base and would be
    // destroyed first.
    CloseMsgBase(base);
    return;
  }
  FillContext(*ctx, *area, std::move(base), std::move(link));
  ShowOpenedArea(*ctx);
}

void RecountAreas(TEvent& event) {
  if (recountBusy) {
    recountPending = true;
    event.what = evNothing;
    return;
  }
  recountBusy = true;
  do {
    // Reset at the start of a pass, so a request arriving during the pass is noticed by the loop
    // condition.
    recountPending = false;
    for (AreaItem* area : RunAreas()) RecountOneArea(*area, event);
  } while (recountPending);
  recountBusy = false;
  event.what = evNothing;
}

// The old state is saved before the flag is set. A scope made while counting already runs is not
// the outer one, and leaves the flag to its holder.
AreaCountingScope::AreaCountingScope() : outer_(!recountBusy) { recountBusy = true; }

AreaCountingScope::~AreaCountingScope() {
  if (!outer_) return;
  // Must be cleared before RecountAreas is called, which would otherwise only note the request
  // again.
  recountBusy = false;
  if (!recountPending) return;
  recountPending = false;
  TEvent event = TEvent::Command(evCommand, cmRecountAreas);
  RecountAreas(event);
}

AreaList& RunAreas() {
  return RunAreasOverride() != nullptr ? *RunAreasOverride() : GlobalSetup().Areas;
}

void SetRunAreas(AreaList* areas) { RunAreasOverride() = areas; }

}  // namespace velmora
