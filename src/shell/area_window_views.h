// The small views around an area panel: its column header row (AreaTitleView), its
// status rows (AreaStatusView: the focused area's description and counts), its group bar
// in the window's bottom frame row (AreaPanelView) and the divider between the panels.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "tv/view.h"

namespace velmora {

class AreaListView;

// The texts the area window shows that come from the language file.
struct AreaWindowTexts {
  std::array<std::string, 8> columnLabels;  // labels of column codes 1 to 8
  std::string ofWord = "of";                // "5 of 120"
  std::string groupLetters = "*";           // GroupLetters of the run
};

class AreaTitleView : public TView {
 public:
  AreaTitleView(const TRect& bounds, AreaListView& list, const AreaWindowTexts& texts);
  void Draw() override;

 private:
  AreaListView& list_;
  const AreaWindowTexts& texts_;
};

class AreaStatusView : public TView {
 public:
  AreaStatusView(const TRect& bounds, AreaListView& list, const AreaWindowTexts& texts);
  void Draw() override;
  // The bottom row's text for the focused area: description, then its counts.
  std::string StatusText() const;

 private:
  AreaListView& list_;
  const AreaWindowTexts& texts_;
};

class AreaPanelView : public TView {
 public:
  AreaPanelView(const TRect& bounds, AreaListView& list, const AreaWindowTexts& texts);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // The bar's width for a panel this wide.
  int TextWidth(int panelWidth) const;
  // Called after a click changed the panel's groups (the window rebuilds the panel).
  std::function<void(AreaListView&)> changed;

 private:
  bool Spaced(int panelWidth) const;
  AreaListView& list_;
  const AreaWindowTexts& texts_;
};

class AreaDividerView : public TView {
 public:
  explicit AreaDividerView(const TRect& bounds);
  void Draw() override;
};

}  // namespace velmora
