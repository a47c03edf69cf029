// Areafix requests: the plan, the messages, and the command with its menu and picker.
#include "writer/areafix/areafix_request.h"

#include <algorithm>
#include <memory>

#include "core/fidoaddr.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "msgbase/factory.h"
#include "reader/request_box.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_open.h"
#include "shell/picker_dialogs.h"
#include "tv/commands.h"
#include "tv/keys.h"
#include "tv/menu.h"
#include "tv/program.h"
#include "writer/outbound/robot_netmail.h"

namespace velmora {

namespace {

// The own addresses a check menu can tell apart: one bit each.
constexpr int32_t kMenuAddressesMax = 32;

// An index whose own address is gone falls back to the main address, 0, as in AddOwnAreas.
uint8_t AkaOrMain(uint8_t index, int32_t akaCount) { return index < akaCount ? index : 0; }

const AkaRecord& AkaAt(const TCollection& akas, int32_t index) {
  return *static_cast<const AkaRecord*>(akas.At(index));
}

// The lines that ask for one area.
void AddRequestLines(const AreafixItem& item, std::vector<std::string>& lines) {
  // A marked area that is already linked is asked to be dropped, and a rescan count has no effect
  // on it.
  if ((item.State & kAreafixLinked) != 0) {
    lines.push_back("-" + item.Tag);
    return;
  }
  lines.push_back("+" + item.Tag);
  if (item.RescanCount == 0) return;
  // The rescan is a second line after the "+" one: RU.LINUX with a count of 50 gives "+RU.LINUX"
  // and then "RU.LINUX ,R=50".
  std::string rescan = item.Tag;
  rescan += " ,R=";
  rescan += std::to_string(item.RescanCount);
  lines.push_back(rescan);
}

// The bit mask of the own addresses to read the area lists of: the only one, or those
// checked in a menu centred on the desktop; kCheckMenuCancelled after Esc.
uint32_t ChooseAddresses(const TCollection& akas) {
  // Bit 0 stands for the only address, so no menu is needed. The caller has already turned away an
  // empty list.
  if (akas.Count() == 1) return 1;
  if (TProgram::application == nullptr) return kCheckMenuCancelled;
  TMenuItem* chain = nullptr;
  // Built from the last address to the first, because NewItem takes the item that follows it. The
  // hot digit is i % 10, so addresses 3 and 13 share the digit 3.
  for (int32_t i = std::min(akas.Count(), kMenuAddressesMax) - 1; i >= 0; --i) {
    std::string caption = " ~";
    caption += static_cast<char>('0' + i % 10);
    caption += '~';
    chain = NewItem(caption, AkaAt(akas, i).Address, kbNoKey, static_cast<uint16_t>(1 + i), hcNoContext, chain);
  }
  auto box = std::make_unique<CheckMenuBox>(TRect(0, 0, 1, 1), NewMenu(chain), nullptr, 0);
  box->ownsMenu = true;
  TProgram* app = TProgram::application;
  // Centred only now, because the position depends on the size the box has after construction, not
  // on the 1 by 1 rectangle passed in.
  box->MoveTo((app->size.x - box->size.x) / 2, (app->size.y - box->size.y) / 2);
  (void)app->ExecView(box.get());
  // The mask carries the outcome, Esc included, so the result of ExecView is not needed. With
  // nothing checked no area list is read, but the own areas are still offered.
  return box->checkMask;
}

// The picker's items: the area lists of the chosen addresses and the own areas.
void CollectTags(const TCollection& akas, uint32_t mask, AreaTagCollection& tags) {
  // A list that cannot be read is skipped and the others still count. A tag found in two lists
  // stays with the lower address, since Add keeps the item it finds.
  for (int32_t i = 0; i < std::min(akas.Count(), kMenuAddressesMax); ++i)
    if ((mask >> i) & 1) (void)ReadAreaListFile(AkaAt(akas, i).AreaListFile, static_cast<uint8_t>(i), tags);
  // Has to follow the lists: it marks the tags found there as linked and moves them to the address
  // of the user's own area.
  AddOwnAreas(tags, RunAreas(), akas.Count());
}

// The user's marks in the picker; false when it is left without OK or nothing is marked.
// The unmarked items are taken out.
bool PickAreas(AreaTagCollection& tags) {
  if (RunPicker(new AreafixPickerDialog(LangStr(lngAreafixTitle), LangStr(lngAreafixLabel)), tags, 0) < 0)
    return false;
  // Runs backwards, since removing an item shifts the ones after it.
  for (int32_t i = tags.Count() - 1; i >= 0; --i)
    if ((tags.ItemAt(i).State & kAreafixRequested) == 0) tags.AtFree(i);
  return tags.Count() > 0;
}

std::string FirstUserName() {
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  if (groups == nullptr || groups->Count() == 0) return {};
  return static_cast<const MemberGroup*>(groups->At(0))->UserName;
}

}  // namespace

// Gathers the marked items into one plan for each address, in the order of the first marked tag of
// each. With AAA and CCC under address 0 and BBB under 1, the plans are 0 with AAA and CCC, then 1
// with BBB.
std::vector<AreafixPlan> PlanAreafixRequests(const AreaTagCollection& tags, int32_t akaCount) {
  std::vector<AreafixPlan> plans;
  std::vector<bool> done(static_cast<size_t>(tags.Count()), false);
  for (int32_t first = 0; first < tags.Count(); ++first) {
    if (done[static_cast<size_t>(first)] || (tags.ItemAt(first).State & kAreafixRequested) == 0) continue;
    AreafixPlan plan;
    plan.AkaIndex = AkaOrMain(tags.ItemAt(first).AkaIndex, akaCount);
    // Starting at `first` is enough: an earlier marked item of this address would have taken the
    // present one into its plan.
    for (int32_t i = first; i < tags.Count(); ++i) {
      const AreafixItem& item = tags.ItemAt(i);
      if (done[static_cast<size_t>(i)] || (item.State & kAreafixRequested) == 0 ||
          AkaOrMain(item.AkaIndex, akaCount) != plan.AkaIndex)
        continue;
      AddRequestLines(item, plan.Lines);
      done[static_cast<size_t>(i)] = true;
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

AreafixResult WriteAreafixMsgs(MsgBase& base, AreaItem& area, const std::vector<AreafixPlan>& plans,
                               const TCollection& akas, const std::string& fromName) {
  AreafixResult r;
  std::vector<RobotNetmail> msgs;
  // All messages are prepared before the first is written, so an address that does not parse stops
  // the request with nothing stored. Code keeps its initial value in that case, and
  // AreafixFailureText tells the two failures apart by it.
  for (const AreafixPlan& plan : plans) {
    const AkaRecord& aka = AkaAt(akas, AkaOrMain(plan.AkaIndex, akas.Count()));
    RobotNetmail m;
    if (!ParseFullAddress(aka.Address, FidoAddr{}, m.Orig) || m.Orig.zone == 0) {
      r.Failed = aka.Address;
      return r;
    }
    // To the boss node of a point, to the node itself otherwise.
    m.Dest = m.Orig;
    m.Dest.point = 0;
    m.FromName = fromName;
    m.ToName = kAreafixRobotName;
    m.Subject = aka.AreafixPassword;
    m.Lines = plan.Lines;
    msgs.push_back(std::move(m));
  }
  for (const RobotNetmail& m : msgs) {
    const MsgBaseCode code = WriteRobotNetmail(base, m);
    // The first failure ends the run. Messages stored before it stay in the base and are listed in
    // Written, so the user can see which requests did go out.
    if (!MsgStored(code)) {
      r.Failed = AddrToStr(m.Orig);
      r.Code = code;
      return r;
    }
    CountStoredMsg(area);
    r.Written.push_back(AddrToStr(m.Orig));
  }
  return r;
}

std::string AreafixFailureText(const AreafixResult& r) {
  // A Code of 0 stands for an own address that could not be used; any other value is the error
  // from storing the message.
  std::string text = r.Code == 0 ? "Own address \"" + r.Failed + "\" is not an address"
                                 : "Areafix request from " + r.Failed + " not saved (error " +
                                       std::to_string(r.Code) + ")";
  if (r.Written.empty()) return text + "\rNo request was written";
  text += "\rWritten from:";
  for (const std::string& address : r.Written) text += " " + address;
  return text;
}

AreaItem* LastNetmailArea(const AreaList& areas) {
  AreaItem* last = nullptr;
  for (AreaItem* a : areas)
    if (a->Kind == kKindNetmail) last = a;
  return last;
}

void WriteAreafixRequest() {
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  if (akas == nullptr || akas->Count() == 0) return;
  // Checked before the menu and the picker, so the user does not mark areas for a request that has
  // nowhere to go.
  AreaItem* netmail = LastNetmailArea(RunAreas());
  if (netmail == nullptr) return ShowRequestBox("There is no netmail area: no areafix request written");
  const uint32_t mask = ChooseAddresses(*akas);
  if (mask == kCheckMenuCancelled) return;
  AreaTagCollection tags;
  CollectTags(*akas, mask, tags);
  // Leaving the picker returns before the message base is opened, so a cancelled request does not
  // create one.
  if (!PickAreas(tags)) return;
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(AreaBaseSpec(*netmail), base))
    return ShowRequestBox("Cannot open area " + netmail->Tag + ": no areafix request written");
  // The plans hold indexes into akas, so both calls must be given the same collection.
  const AreafixResult r =
      WriteAreafixMsgs(*base, *netmail, PlanAreafixRequests(tags, akas->Count()), *akas, FirstUserName());
  if (!CloseMsgBase(base)) base.reset();
  if (TProgram::application != nullptr) TProgram::application->Redraw();
  if (!r.Ok()) ShowRequestBox(AreafixFailureText(r));
}

}  // namespace velmora
