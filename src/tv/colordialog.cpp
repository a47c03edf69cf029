// TColorDialog with its group and item lists.
#include "tv/colordialog.h"

#include <algorithm>
#include <cstring>

#include "tv/button.h"
#include "tv/program.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

constexpr uint32_t kMaxColorGroups = 256;
constexpr uint32_t kMaxColorItems = 256;
// The palette keeps its entry count in its first byte, so 255 is the largest count that fits.
constexpr int kMaxPaletteSize = 255;

// A negative length converted to size_t would be huge and return the whole string, so it is raised
// to 0 first.
std::string Cut(const std::string& s, int maxLen) { return s.substr(0, static_cast<size_t>(std::max(maxLen, 0))); }

}  // namespace

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* vScrollBar, TColorGroups aGroups)
    : TListViewer(bounds, 1, nullptr, vScrollBar), groups(std::move(aGroups)) {
  SetRange(GetNumGroups());
}

std::string TColorGroupList::GetText(int item, int maxLen) {
  return item >= 0 && item < GetNumGroups() ? Cut(groups[item].name, maxLen) : std::string();
}

// Broadcasts the address of the focused group. TColorItemList keeps a pointer to that group's
// items, so groups must not be resized or replaced while an item list still uses it.
void TColorGroupList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (item >= 0 && item < GetNumGroups()) message(owner, evBroadcast, cmNewColorItem, &groups[item]);
}

void TColorGroupList::HandleEvent(TEvent& event) {
  TListViewer::HandleEvent(event);
  // The item list reports its focused row this way. Saving it in the focused group lets the same
  // item be focused again when the user returns to that group.
  if (event.what == evBroadcast && event.message.command == cmSaveColorIndex)
    SetGroupIndex(focused, static_cast<uint8_t>(event.message.infoLong));
}

void TColorGroupList::SetGroupIndex(int groupNum, uint8_t itemNum) {
  if (groupNum >= 0 && groupNum < GetNumGroups()) groups[groupNum].index = itemNum;
}

uint8_t TColorGroupList::GetGroupIndex(int groupNum) const {
  return groupNum >= 0 && groupNum < GetNumGroups() ? groups[groupNum].index : 0;
}

void TColorGroupList::Store(TStream& s) const {
  // Load reads in this same order, with each count ahead of its elements.
  TListViewer::Store(s);
  s.Write32(static_cast<uint32_t>(groups.size()));
  for (const TColorGroup& g : groups) {
    s.WriteStr(g.name);
    s.Write8(g.index);
    s.Write32(static_cast<uint32_t>(g.items.size()));
    for (const TColorItem& it : g.items) {
      s.WriteStr(it.name);
      s.Write8(it.index);
    }
  }
}

void TColorGroupList::Load(TStream& s) {
  TListViewer::Load(s);
  groups.clear();
  uint32_t n = s.Read32();
  // A group takes at least 6 bytes: 1 for the name, 1 for the index and 4 for the item count.
  // Counts that the stream cannot hold are rejected before anything is built; an item needs at
  // least 2 bytes in the same way.
  if (n > kMaxColorGroups || !s.CheckCount(n, 6)) return s.Corrupt();
  for (uint32_t i = 0; i < n && s.ok(); ++i) {
    TColorGroup g;
    g.name = s.ReadStr();
    g.index = s.Read8();
    uint32_t m = s.Read32();
    if (m > kMaxColorItems || !s.CheckCount(m, 2)) return s.Corrupt();
    for (uint32_t k = 0; k < m && s.ok(); ++k) {
      TColorItem it;
      it.name = s.ReadStr();
      it.index = s.Read8();
      g.items.push_back(std::move(it));
    }
    groups.push_back(std::move(g));
  }
  // The row range was stored by the base class, separately from the groups. A mismatch would allow
  // rows without a group, so it counts as corrupt data.
  if (range != GetNumGroups()) s.Corrupt();
}

TObject* TColorGroupList::Build(TStream& s) {
  auto* v = new TColorGroupList(TRect(), nullptr, {});
  v->Load(s);
  return v;
}

// The items are borrowed from a group and not owned. A null pointer means an empty list until a
// cmNewColorItem broadcast supplies one.
TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* vScrollBar,
                               const std::vector<TColorItem>* aItems)
    : TListViewer(bounds, 1, nullptr, vScrollBar), items(aItems) {
  // Without evBroadcast in the mask the list would miss cmNewColorItem and keep showing the
  // previous group.
  eventMask |= evBroadcast;
  SetRange(items != nullptr ? static_cast<int>(items->size()) : 0);
}

std::string TColorItemList::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= static_cast<int>(items->size())) return std::string();
  return Cut((*items)[item].name, maxLen);
}

void TColorItemList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  // The two broadcasts carry different numbers: cmSaveColorIndex the row in this list, which the
  // group remembers, and cmNewColorIndex the palette entry behind that row, which the dialog
  // shows.
  message(owner, evBroadcast, cmSaveColorIndex, InfoOf(item));
  if (items != nullptr && item >= 0 && item < static_cast<int>(items->size()))
    message(owner, evBroadcast, cmNewColorIndex, InfoOf((*items)[item].index));
}

void TColorItemList::HandleEvent(TEvent& event) {
  TListViewer::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmNewColorItem &&
      event.message.infoPtr != nullptr) {
    // The sender passes a TColorGroup, and the cast depends on that. The new range has to be set
    // before the remembered row is focused, since the previous group may have had fewer items.
    auto* g = static_cast<TColorGroup*>(event.message.infoPtr);
    items = &g->items;
    SetRange(static_cast<int>(items->size()));
    FocusItemNum(g->index);
    DrawView();
  }
}

TObject* TColorItemList::Build(TStream& s) {
  auto* v = new TColorItemList(TRect(), nullptr, nullptr);
  v->Load(s);
  // No items are attached yet, so a stored range would promise rows that GetText cannot fill.
  v->range = v->focused = v->topItem = 0;  // the items come from the group list
  return v;
}

TColorDialog::TColorDialog() : TDialog(TRect(), std::string(), nullptr) {}

TColorDialog::TColorDialog(int paletteSize, TColorGroups aGroups)
    : TDialog(TRect(0, 0, 61, 18), "Colors") {
  options |= ofCentered;
  int n = std::clamp(paletteSize, 0, kMaxPaletteSize);
  // Byte 0 holds the count and the entries are numbered from 1, so n entries need n + 1 bytes.
  palette.assign(static_cast<size_t>(n) + 1, 0);
  palette[0] = static_cast<uint8_t>(n);

  auto* sb = new TScrollBar(TRect(18, 3, 19, 14));
  Insert(sb);
  groups = new TColorGroupList(TRect(3, 3, 18, 14), sb, std::move(aGroups));
  Insert(groups);
  Insert(new TLabel(TRect(2, 2, 8, 3), "~G~roup", groups));

  sb = new TScrollBar(TRect(41, 3, 42, 14));
  Insert(sb);
  // Points into the list view's own groups, because aGroups was moved from just above and can no
  // longer be used.
  const std::vector<TColorItem>* first = groups->groups.empty() ? nullptr : &groups->groups[0].items;
  itemList = new TColorItemList(TRect(21, 3, 41, 14), sb, first);
  Insert(itemList);
  Insert(new TLabel(TRect(20, 2, 25, 3), "~I~tem", itemList));

  forSel = new TColorSelector(TRect(45, 3, 57, 7), TColorSelector::csForeground);
  Insert(forSel);
  forLabel = new TLabel(TRect(45, 2, 57, 3), "~F~oreground", forSel);
  Insert(forLabel);
  bakSel = new TColorSelector(TRect(45, 9, 57, 11), TColorSelector::csBackground);
  Insert(bakSel);
  bakLabel = new TLabel(TRect(45, 8, 57, 9), "~B~ackground", bakSel);
  Insert(bakLabel);
  display = new TColorDisplay(TRect(44, 12, 58, 14), "Text ");
  Insert(display);
  // Lies over the same area as the colour selectors; ShowSelectors leaves one of the two sets
  // visible.
  monoSel = new TMonoSelector(TRect(44, 3, 59, 7));
  Insert(monoSel);
  monoLabel = new TLabel(TRect(43, 2, 49, 3), "Color", monoSel);
  Insert(monoLabel);
  ShowSelectors();
  if (first != nullptr && !first->empty()) display->SetColor(Entry((*first)[0].index));
  Insert(new TButton(TRect(36, 15, 46, 17), "O~K~", cmOK, bfDefault));
  Insert(new TButton(TRect(48, 15, 58, 17), "Cancel", cmCancel, bfNormal));
  SelectNext(false);
}

// Returns the address of a palette byte, or null for a number out of range. Index 0 is refused
// because that byte is the count: a palette of 5 bytes accepts 1 to 4. Resizing the vector makes
// earlier addresses invalid.
uint8_t* TColorDialog::Entry(long index) {
  if (index < 1 || index >= static_cast<long>(palette.size())) return nullptr;
  return &palette[static_cast<size_t>(index)];
}

void TColorDialog::ShowSelectors() {
  bool mono = TProgram::appPalette == apMonochrome;
  // The null tests matter after loading, when a reference may not have been restored.
  for (TView* v : {static_cast<TView*>(forSel), static_cast<TView*>(forLabel),
                   static_cast<TView*>(bakSel), static_cast<TView*>(bakLabel)})
    if (v != nullptr) mono ? v->Hide() : v->Show();
  for (TView* v : {static_cast<TView*>(monoSel), static_cast<TView*>(monoLabel)})
    if (v != nullptr) mono ? v->Show() : v->Hide();
}

void TColorDialog::HandleEvent(TEvent& event) {
  // Noted before the event is passed on. The group list has already moved its focus when it
  // broadcasts, so focused is the new group.
  if (event.what == evBroadcast && event.message.command == cmNewColorItem && groups != nullptr)
    groupIndex = groups->focused;
  TDialog::HandleEvent(event);
  // Last step of the chain: focusing a group makes the item list focus a row, whose palette index
  // arrives here and points the display at that entry.
  if (event.what == evBroadcast && event.message.command == cmNewColorIndex && display != nullptr)
    display->SetColor(Entry(event.message.infoLong));
}

// Writes the count byte followed by the entries, so rec needs room for palette.size() bytes.
void TColorDialog::GetData(void* rec) { std::memcpy(rec, palette.data(), palette.size()); }

void TColorDialog::SetData(const void* rec) {
  const auto* in = static_cast<const uint8_t*>(rec);
  // The record has the size this dialog was made for; a shorter count is taken as is.
  size_t n = std::min<size_t>(in[0], palette.size() - 1);
  std::memcpy(palette.data() + 1, in + 1, n);
  if (groups != nullptr && groups->GetNumGroups() > 0) {
    groupIndex = std::clamp(groupIndex, 0, groups->GetNumGroups() - 1);
    // Focusing the group again sends the broadcasts once more, so the item list and the display
    // pick up the new colours.
    groups->FocusItem(groupIndex);
  }
  DrawView();
}

void TColorDialog::StoreOwnFields(TStream& s) const {
  s.PutPeerRef(display);
  s.PutPeerRef(groups);
  s.PutPeerRef(itemList);
  s.PutPeerRef(forLabel);
  s.PutPeerRef(forSel);
  s.PutPeerRef(bakLabel);
  s.PutPeerRef(bakSel);
  s.PutPeerRef(monoLabel);
  s.PutPeerRef(monoSel);
  // Only the number of entries is stored, not the colours, which come in through SetData.
  s.Write8(palette.empty() ? 0 : palette[0]);
}

void TColorDialog::LoadOwnFields(TStream& s) {
  s.GetPeerRef(display);
  s.GetPeerRef(groups);
  s.GetPeerRef(itemList);
  s.GetPeerRef(forLabel);
  s.GetPeerRef(forSel);
  s.GetPeerRef(bakLabel);
  s.GetPeerRef(bakSel);
  s.GetPeerRef(monoLabel);
  s.GetPeerRef(monoSel);
  uint8_t n = s.Read8();
  // The entries start as zeros. Earlier addresses into the palette end here; AfterLoad focuses a
  // group later, which gives the display a fresh one.
  palette.assign(static_cast<size_t>(n) + 1, 0);
  palette[0] = n;
}

void TColorDialog::AfterLoad() {
  if (display == nullptr || groups == nullptr || itemList == nullptr) return;
  // Visibility is worked out again because the running program may use another palette than the
  // one that stored the dialog.
  ShowSelectors();
  // The item list was loaded empty. Focusing the group broadcasts cmNewColorItem, which gives it
  // its items and restores the remembered row.
  if (groups->GetNumGroups() > 0) groups->FocusItem(std::clamp(groups->focused, 0, groups->GetNumGroups() - 1));
}

TObject* TColorDialog::Build(TStream& s) {
  auto* d = new TColorDialog();
  d->Load(s);
  return d;
}

}  // namespace velmora
