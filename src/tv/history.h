// Input-line histories. The history store keeps recent texts under a one-byte history
// id, newest first, within a fixed number of bytes shared by all ids (the oldest entries
// go first when it is full). THistory is the small icon right of an input line: a click
// on it, or Down in the line, opens a popup list of the line's history; the chosen text
// replaces the line's text. The line's text is recorded when the line loses the focus
// and when a button is pressed (the broadcast cmRecordHistory).
#pragma once

#include <string>
#include <string_view>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/inputline.h"
#include "tv/listviewer.h"
#include "tv/window.h"

namespace velmora {

// ---- The history store -------------------------------------------------------------

// Bytes of the store; each entry takes its length plus two (the id and the length).
inline constexpr size_t kHistorySize = 1024;

// Adds a text as the newest entry of `id`; an equal older entry of that id is removed,
// and an empty text is not added.
void HistoryAdd(uint8_t id, std::string_view text);
int HistoryCount(uint8_t id);
// Entry `index` of `id`, 0 being the newest; empty past the end.
std::string HistoryStr(uint8_t id, int index);
void ClearHistory();

// ---- The popup ---------------------------------------------------------------------

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 uint8_t historyId);
  const TPalette* GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  // The width of the longest entry.
  int HistoryWidth() const;

  uint8_t historyId;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, uint8_t historyId);
  const TPalette* GetPalette() const override;
  // The focused entry's text.
  virtual std::string GetSelection();

  THistoryViewer* viewer = nullptr;
};

// ---- The icon ----------------------------------------------------------------------

class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* link, uint8_t historyId);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The popup for the line's bounds `r` (already widened and cut to the owner).
  virtual THistoryWindow* InitHistoryWindow(const TRect& r);
  virtual void RecordHistory(const std::string& s) { HistoryAdd(historyId, s); }

  uint32_t StreamType() const override { return kStreamTHistory; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  TInputLine* link;
  uint8_t historyId;

 private:
  void OpenPopup();
};

}  // namespace velmora
