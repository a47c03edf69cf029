// Opening an area (OpenArea: find or make its context, open its base, bring its counters
// up to date, place the base at the lastread message, write the lastread pointer, open
// its reader or message list) and recounting every area after new mail (RecountAreas).
//
//   OpenArea(area);                 // from the area list: Enter on a row
//   RecountAreas(event);            // cmRecountAreas; the event is cleared
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "shell/area_context.h"

namespace velmora {

struct TEvent;

// ViewerOptions: the reader starts on the message after the lastread one.
inline constexpr uint32_t kViewerStartAfterLastRead = 0x01;
// MsgOptions: an area opens in its message list, not in the reader.
inline constexpr uint32_t kMsgOptionsOpenList = 0x01;
// MsgOptions: the reader remembers the position it opened at as its bookmark.
inline constexpr uint32_t kMsgOptionsBookmark = 0x04;

// The base spec of an area: its base type's letter (board number for Hudson) and path;
// empty for a base type that names no format.
std::string AreaBaseSpec(const AreaItem& area);

// How the counters of an area are computed from its open base.
struct AreaCountRules {
  // A lastread number below the first message's counts as 0 (at open and at the scan).
  bool clampBelowFirst = true;
  // A fresh personal list is made for CountUnread to fill (the scan with personal marks
  // shown); otherwise the area's own list is used, when it has one.
  bool newPersonalList = false;
};
// Total, UnreadCount (and the personal list) of the area from its open base.
void CountAreaBase(MsgBase& base, AreaItem& area, const AreaCountRules& rules);

// Opens the base of an area for counting without creating it, with the area's link set as
// its owner; false (base null) when it cannot be opened.
bool OpenAreaBaseForCount(AreaItem& area, std::unique_ptr<MsgBase>& base,
                          std::unique_ptr<AreaItemLink>& link);

// The step that shows an opened area: the message list (messageList) or the reader, made
// for the context and inserted into the desktop. Until the reader is built there is none,
// and the context closes again at once (the lastread is written and the counters updated).
using AreaViewerOpener = std::function<void(AreaContext& ctx, bool messageList)>;
void SetAreaViewerOpener(AreaViewerOpener opener);

// Opens the area: an area already open has its reader (or list) brought to the front;
// nothing opens for an empty path, a base that cannot be opened or made, or when three
// areas are open.
void OpenArea(AreaItem* area);

// Recounts every area of the run's area list; open areas pass the event to their reader
// or message list. The event is cleared. A call while a recount runs (an error box or a
// lock wait inside it) is remembered and run once after it.
void RecountAreas(TEvent& event);
// Held while the start-up scan counts: a recount asked for meanwhile runs once when the
// scope ends.
class AreaCountingScope {
 public:
  AreaCountingScope();
  ~AreaCountingScope();
  AreaCountingScope(const AreaCountingScope&) = delete;
  AreaCountingScope& operator=(const AreaCountingScope&) = delete;

 private:
  bool outer_;
};

// The area list the recount and the scan walk: the run's (GlobalSetup().Areas) unless a
// test set another.
AreaList& RunAreas();
void SetRunAreas(AreaList* areas);

}  // namespace velmora
