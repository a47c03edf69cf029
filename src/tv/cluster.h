// TCluster: a group of items in columns (as many rows as the view is high), one of which
// is the selected item (sel). Its value is 32 bits wide and is its data record. Each of
// the first 32 items can be disabled at run time (enableMask); disabled items are drawn
// greyed and skipped by the cursor keys, the mouse and the hotkeys. TCheckBoxes keeps
// one bit per item, TRadioButtons the number of the chosen item.
#pragma once

#include <string>
#include <vector>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/view.h"

namespace velmora {

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  size_t DataSize() override { return 4; }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // The item's mark is set (checked, chosen).
  virtual bool Mark(int item);
  // Which of the marker characters to draw for the item (0 or 1 for two-state boxes).
  virtual int MultiMark(int item) { return Mark(item) ? 1 : 0; }
  // The item was pressed (Space, a click, its hotkey).
  virtual void Press(int item) { (void)item; }
  // The selection moved to the item by the cursor keys.
  virtual void MovedTo(int item) { (void)item; }
  // True when the item can be chosen (items from 32 on always can).
  bool ButtonState(int item) const;
  // Enables or disables the items whose bits are in the mask; a cluster with no enabled
  // item cannot be selected.
  void SetButtonState(uint32_t mask, bool enable);
  // True when the key event presses the item's hotkey.
  virtual bool HotKeyMatches(const TEvent& event, const std::string& item);

  int Count() const { return static_cast<int>(strings.size()); }

  uint32_t StreamType() const override { return kStreamTCluster; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  uint32_t value = 0;
  int sel = 0;
  uint32_t enableMask = 0xFFFFFFFF;
  std::vector<std::string> strings;

 protected:
  // Draws the items with `icon` (5 cells, "~" marks allowed) and `marker` (the
  // characters that MultiMark chooses from) at the icon's third cell.
  void DrawMultiBox(std::string_view icon, std::string_view marker);
  void DrawBox(std::string_view icon, char marker);
  int Column(int item) const;
  int Row(int item) const { return size.y > 0 ? item % size.y : 0; }
  int FindSel(TPoint p) const;

 private:
  void MoveSel(int tries, int s);
  void HandleMouse(TEvent& event);
  bool HandleCursorKey(uint16_t key);
  void HandleHotKeys(TEvent& event);
  int NextEnabled(int from, int step) const;
};

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
  uint32_t StreamType() const override { return kStreamTCheckBoxes; }
  static TObject* Build(TStream& s);
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
  void MovedTo(int item) override;
  void SetData(const void* rec) override;
  uint32_t StreamType() const override { return kStreamTRadioButtons; }
  static TObject* Build(TStream& s);
};

}  // namespace velmora
