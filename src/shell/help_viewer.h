// The help window: HelpViewer shows one topic of the help file laid out for its width,
// with its cross references (Tab, Shift+Tab, Enter) and a history of up to 200 topics
// (Alt+F1 goes back, restoring cursor and scroll); HelpWindow frames it with two scroll
// bars. cmHelp runs the window modally on velmora.hlp (InstallHelpHooks).
//
//   HelpFile file(path);
//   HelpWindow w(file, hcAreaList);
//   TProgram::deskTop->ExecView(&w);
#pragma once

#include <cstdint>
#include <vector>

#include "core/help_format.h"
#include "shell/help_file.h"
#include "tv/scroller.h"
#include "tv/window.h"

namespace velmora {

// The most topics the history keeps.
inline constexpr size_t kHelpHistoryMax = 200;
// The command that acts as Shift+Tab.
inline constexpr uint16_t cmHelpPrevRef = 32;

class HelpViewer : public TScroller {
 public:
  HelpViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, const HelpFile& file, uint32_t context);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  const TPalette* GetPalette() const override;

  // The steps of the keys, for the window and tests.
  void NextRef();
  void PrevRef();
  void FollowRef();
  void GoBack();
  void ShowContext(uint32_t context);

  uint32_t CurrentContext() const { return history_.back().context; }
  size_t HistoryCount() const { return history_.size(); }
  int Selected() const { return selected_; }
  const HelpLayout& Layout() const { return layout_; }
  const HelpTopicData& Topic() const { return topic_; }
  TPoint TextCursor() const { return textCursor_; }

 private:
  struct HistoryEntry {
    uint32_t context;
    TPoint cursor;
    TPoint scroll;
  };
  void LoadTopic(uint32_t context);
  // The current place kept in the history, then the topic of context shown.
  void PushTopic(uint32_t context);
  void Relayout();
  void MakeSelectedVisible();
  void SelectAt(TPoint place);
  uint8_t RefColor(size_t index) const;

  const HelpFile& file_;
  HelpTopicData topic_;
  HelpLayout layout_;
  int selected_ = 0;  // from 1; 0 none
  TPoint textCursor_{0, 0};
  std::vector<HistoryEntry> history_;
};

class HelpWindow : public TWindow {
 public:
  HelpWindow(const HelpFile& file, uint32_t context);
  const TPalette* GetPalette() const override;
  // The close box of the modal window ends its run with cmClose.
  void HandleEvent(TEvent& event) override;
  HelpViewer* viewer = nullptr;
};

// Puts the help window into the application's hooks (cmHelp).
void InstallHelpHooks();

}  // namespace velmora
