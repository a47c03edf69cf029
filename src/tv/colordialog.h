// TColorDialog: edits the entries of an application palette. The colour groups (each a
// named list of palette entries) are listed on the left, the items of the chosen group
// next to them; the foreground and background grids (or, on a monochrome screen, the
// monochrome selector) change the chosen entry, which the display shows. Its data record
// is the palette as a counted string (length byte, then entries 1..n).
//
//   TColorGroups groups = {
//       ColorGroup("Desktop", {ColorItem("Color", 1)}),
//       ColorGroup("Menus", {ColorItem("Normal", 2), ColorItem("Disabled", 3)})};
//   auto* d = new TColorDialog(200, std::move(groups));
//   d->SetData(rec);  // rec[0] == 200, rec[1..200] the palette
#pragma once

#include <string>
#include <vector>

#include "tv/colorselector.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/listviewer.h"

namespace velmora {

struct TColorItem {
  std::string name;
  uint8_t index = 0;  // the palette entry (from 1)
};

struct TColorGroup {
  std::string name;
  std::vector<TColorItem> items;
  uint8_t index = 0;  // the item last focused in this group
};

using TColorGroups = std::vector<TColorGroup>;

inline TColorItem ColorItem(std::string name, uint8_t index) { return {std::move(name), index}; }
inline TColorGroup ColorGroup(std::string name, std::vector<TColorItem> items) {
  return {std::move(name), std::move(items), 0};
}

// The groups; focusing a group broadcasts cmNewColorItem with the group as the info.
class TColorGroupList : public TListViewer {
 public:
  TColorGroupList(const TRect& bounds, TScrollBar* vScrollBar, TColorGroups groups);

  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void HandleEvent(TEvent& event) override;
  void SetGroupIndex(int groupNum, uint8_t itemNum);
  uint8_t GetGroupIndex(int groupNum) const;
  int GetNumGroups() const { return static_cast<int>(groups.size()); }

  uint32_t StreamType() const override { return kStreamTColorGroupList; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  TColorGroups groups;
};

// The items of the focused group; focusing one broadcasts cmSaveColorIndex (its number,
// for the group list) and cmNewColorIndex (its palette entry).
class TColorItemList : public TListViewer {
 public:
  TColorItemList(const TRect& bounds, TScrollBar* vScrollBar, const std::vector<TColorItem>* items);

  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void HandleEvent(TEvent& event) override;

  uint32_t StreamType() const override { return kStreamTColorItemList; }
  static TObject* Build(TStream& s);

  const std::vector<TColorItem>* items;
};

class TColorDialog : public TDialog {
 public:
  TColorDialog(int paletteSize, TColorGroups groups);

  void HandleEvent(TEvent& event) override;
  size_t DataSize() override { return palette.size(); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  uint32_t StreamType() const override { return kStreamTColorDialog; }
  static TObject* Build(TStream& s);

  // The palette being edited: palette[0] is the count, palette[i] entry i.
  std::vector<uint8_t> palette;
  TColorDisplay* display = nullptr;
  TColorGroupList* groups = nullptr;
  TColorItemList* itemList = nullptr;
  TLabel* forLabel = nullptr;
  TColorSelector* forSel = nullptr;
  TLabel* bakLabel = nullptr;
  TColorSelector* bakSel = nullptr;
  TLabel* monoLabel = nullptr;
  TMonoSelector* monoSel = nullptr;
  int groupIndex = 0;

 protected:
  TColorDialog();
  void StoreOwnFields(TStream& s) const override;
  void LoadOwnFields(TStream& s) override;
  void AfterLoad() override;
  // Shows the grids, or the monochrome selector on a monochrome screen.
  void ShowSelectors();
  // The byte of palette entry `index`, or nullptr outside the palette.
  uint8_t* Entry(long index);
};

}  // namespace velmora
