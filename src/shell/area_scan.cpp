// ScanAreas and its "Scanning" box.
#include "shell/area_scan.h"

#include <memory>

#include "msgbase/factory.h"
#include "shell/area_cache.h"
#include "shell/area_open.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/keys.h"
#include "tv/program.h"
#include "tv/statictext.h"

namespace velmora {

namespace {

// Walks the area list once and gives the areas their counters, from a cache record where that can
// still be used and otherwise by opening the message base. ScanAreas reads the cache, puts up the
// box and then, for each area, shows its tag, counts it and looks at one input event. Events aimed
// at the box end in its stop flag, which the loop reads through EventStopsScan. A stop takes
// effect only between two areas, so the one being counted is finished first.
constexpr int kScanBoxWidth = 30;
constexpr int kScanBoxHeight = 8;
constexpr size_t kScanTagShown = 26;

// The scan's box. Its Cancel button puts a command, which ends the scan here instead of
// reaching the application.
class ScanDialog : public TDialog {
 public:
  explicit ScanDialog(const TRect& bounds) : TDialog(bounds, "Scanning") {
    status_ = new TStaticText(TRect(2, 2, kScanBoxWidth - 2, 3), std::string(26, ' '));
    Insert(status_);
    Insert(new TButton(TRect(9, 4, 21, 6), "Cancel", cmCancel, bfDefault));
  }
  void PutEvent(const TEvent& event) override {
    if (event.what & evCommand) stopAsked = true;
  }
  void ShowTag(const std::string& tag) {
    std::string text(1, ' ');
    text.append(tag, 0, kScanTagShown);
    status_->SetText(std::move(text));
  }

  bool stopAsked = false;

 private:
  TStaticText* status_;
};

bool DefaultPoll(TEvent& event) {
  return TProgram::application != nullptr && TProgram::application->Driver().GetEvent(event, 0);
}

// True when the event stops the scan; mouse events go to the box, so its button works.
bool EventStopsScan(TEvent& event, ScanDialog* box) {
  if (event.what & evCommand) return true;
  if (event.what == evKeyDown)
    return event.keyDown.keyCode == kbEnter || event.keyDown.keyCode == kbEsc;
  if ((event.what & evMouse) && box != nullptr && box->ContainsMouse(event)) {
    // The button can put its command during this call, so the flag is read straight after it; a
    // click elsewhere in the box leaves the flag false and the scan goes on.
    box->HandleEvent(event);
    return box->stopAsked;
  }
  return false;
}

void CountOneArea(AreaItem& area, const AreaCache& cache, const AreaScanOptions& options,
                  AreaScanResult& result) {
  const AreaCacheRecord* record = cache.InUse() ? cache.Find(area.Tag) : nullptr;
  if (record != nullptr && AreaCacheTrusted(*record, area)) {
    area.UnreadCount = record->UnreadCount;
    area.Total = record->Total;
    ++result.fromCache;
    return;
  }
  std::unique_ptr<MsgBase> base;
  std::unique_ptr<AreaItemLink> link;
  // An area whose base does not open adds to neither tally, and Changed is left as it was.
  if (!OpenAreaBaseForCount(area, base, link)) return;
  CountAreaBase(*base, area,
                AreaCountRules{.clampBelowFirst = true, .newPersonalList = options.wantPersonal});
  // With no record the comparison is against 0, so any unread message marks the area changed. With
  // a record of 5 unread that is not trusted, a count of 7 gives Changed 1 and a count of 5 gives
  // 0.
  const int32_t cachedUnread = record != nullptr ? record->UnreadCount : 0;
  area.Changed = area.UnreadCount != cachedUnread ? 1 : 0;
  CloseMsgBase(base);
  ++result.counted;
}

std::unique_ptr<ScanDialog> OpenScanBox(TGroup* desktop) {
  if (desktop == nullptr) return nullptr;
  auto box = std::make_unique<ScanDialog>(TRect(0, 0, kScanBoxWidth, kScanBoxHeight));
  box->options |= ofCentered;
  desktop->Insert(box.get());
  return box;
}

}  // namespace

AreaScanResult ScanAreas(const AreaScanOptions& options) {
  AreaScanResult result;
  if (options.areas == nullptr) return result;
  AreaCountingScope busy;
  AreaCache cache = ReadAreaCache(options.cacheFile);
  // Done once over the whole list, before CountOneArea makes its first lookup.
  cache.NoteSharedCrcs(*options.areas);
  std::unique_ptr<ScanDialog> box = OpenScanBox(options.desktop);
  const auto poll = options.poll ? options.poll : DefaultPoll;
  for (AreaItem* area : *options.areas) {
    if (box) box->ShowTag(area->Tag);
    CountOneArea(*area, cache, options, result);
    TEvent event;
    if (poll(event) && EventStopsScan(event, box.get())) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

}  // namespace velmora
