// TListViewer: rows of items in one or more columns, one of them focused, with optional
// horizontal and vertical scroll bars that it keeps in step (the vertical bar's value is
// the focused item). Derived classes give the item texts (GetText) and the range. Keys:
// Up/Down by one, PgUp/PgDn by a page, Home/End to the first and last row on screen,
// Ctrl+PgUp/Ctrl+PgDn to the first and last item, Left/Right between columns; Space and
// a double click select the focused item (the broadcast cmListItemSelected).
#pragma once

#include <string>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/scrollbar.h"
#include "tv/view.h"

namespace velmora {

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;

  // The text of an item, at most maxLen characters.
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item) { return item == focused; }
  // Broadcasts cmListItemSelected with this viewer as the info.
  virtual void SelectItem(int item);
  // Focuses the item, moves the vertical bar to it and scrolls it into view.
  virtual void FocusItem(int item);
  // FocusItem with the item clamped to the range.
  void FocusItemNum(int item);
  void SetRange(int aRange);
  int Range() const { return range; }
  int Focused() const { return focused; }
  int TopItem() const { return topItem; }

  uint32_t StreamType() const override { return kStreamTListViewer; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
  int numCols;
  int topItem = 0;
  int focused = 0;
  int range = 0;

  // Shown in the first row of an empty list.
  static const char* emptyText;

 private:
  void HandleMouse(TEvent& event);
  bool HandleKey(TEvent& event);
  int ItemAt(TPoint local) const;
  void ShowBars();
};

}  // namespace velmora
