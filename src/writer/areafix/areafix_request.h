// WriteAreafixRequest: the application's cmAreafixRequest. The user picks own addresses
// and, among the areas their uplinks offer and the areas the user has, the ones to link
// or unlink; one netmail per own address then goes to the "Areafix" robot of that
// address's boss node, with the address's areafix password as its subject.
//
//   AreaTagCollection tags;                      // the picker's items, State bit 1 marked
//   std::vector<AreafixPlan> plans = PlanAreafixRequests(tags, akas.Count());
//   AreafixResult r = WriteAreafixMsgs(*netmailBase, netmailArea, plans, akas, "Ivan");
//   if (!r.Ok()) MessageBox(AreafixFailureText(r), ...);   // never names the password
//
// A request's lines: "+TAG" to link an area (then "TAG ,R=30" when 30 old messages are
// asked for), "-TAG" to unlink a linked one. The password is the subject, as the
// protocol wants, and is never put into any text shown or written elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "tv/base/collection.h"
#include "writer/areafix/area_tags.h"

namespace velmora {

// Language strings of the picker: its title and the label of its list.
inline constexpr uint8_t lngAreafixTitle = 28;
inline constexpr uint8_t lngAreafixLabel = 29;
inline constexpr char kAreafixRobotName[] = "Areafix";

// One request: the own address it goes out under and its lines, in tag order.
struct AreafixPlan {
  uint8_t AkaIndex = 0;
  std::vector<std::string> Lines;
};

// The requests for the marked items (State bit 1) of `tags`: one per own address, in the
// order of each address's first item by tag. An AkaIndex at or beyond `akaCount` goes
// under the main address.
std::vector<AreafixPlan> PlanAreafixRequests(const AreaTagCollection& tags, int32_t akaCount);

struct AreafixResult {
  std::vector<std::string> Written;  // the own addresses whose request is stored
  std::string Failed;                // the own address whose request failed (or is no address)
  MsgBaseCode Code = 0;              // the failed save's code; 0 for an address that is none
  bool Ok() const { return Failed.empty(); }
};

// The requests into `base`, the base of the netmail area `area`, each counted there once
// stored; `akas` holds the own addresses (AkaRecord). Every own address is checked
// before anything is written; the first failed save stops the rest.
AreafixResult WriteAreafixMsgs(MsgBase& base, AreaItem& area, const std::vector<AreafixPlan>& plans,
                               const TCollection& akas, const std::string& fromName);

// What the box after a failure says: the address, the code, the requests written.
std::string AreafixFailureText(const AreafixResult& r);

// The last netmail area of the list, nullptr when there is none.
AreaItem* LastNetmailArea(const AreaList& areas);

// The whole command: address menu, area lists, picker, requests.
void WriteAreafixRequest();

}  // namespace velmora
