// The header of one message at the top of the reader: MsgHeaderView draws the four (or
// five) header rows, PanelText and PrevNextIndicator are the small fields of the
// information row, and MsgHeaderPanel groups them, laid out by the LineUnderHeder setting.
// The composing form (its State, five input lines, selectable switch) is built on the
// panel by the composer.
//
//   auto* panel = new MsgHeaderPanel(TRect(1, 2, w - 1, 6), ctx);
//   panel->ShowHeader();   // after every change of ctx.Header
//   panel->Update();       // after every load and scroll
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "reader/header_layout.h"
#include "reader/msg_header_info.h"
#include "tv/group.h"
#include "tv/statictext.h"

namespace velmora {

struct AreaContext;
class MsgBase;
class TInputLine;
class TScrollBar;

// Application palette entries of the header.
inline constexpr uint8_t kHeaderText = 100;
inline constexpr uint8_t kHeaderNameMatch = 101;
inline constexpr uint8_t kHeaderLabel = 102;
inline constexpr uint8_t kHeaderAttr = 103;
inline constexpr uint8_t kHeaderField = 104;
inline constexpr uint8_t kHeaderFill = 108;

// Interface: a fifth header row filled with the "4:" character.
inline constexpr uint32_t kInterfaceFifthHeaderRow = 0x04;
// ViewerOptions: the unread count after the position; the arrival date.
inline constexpr uint32_t kViewerShowUnread = 0x80;
inline constexpr uint32_t kViewerArrivalDate = 0x100;

class MsgHeaderView : public TView {
 public:
  explicit MsgHeaderView(const TRect& bounds);
  void Draw() override;
  MsgHeaderInfo info;
  char fillChar = ' ';
};

class PanelText : public TStaticText {
 public:
  PanelText(const TRect& bounds, const FieldColumns& columns, std::string text);
  void Draw() override;
  int32_t StartCol, EndCol;
  uint8_t AutoWidth;
  std::string FieldText;
};

class PrevNextIndicator : public TView {
 public:
  explicit PrevNextIndicator(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
};

class MsgHeaderPanel : public TGroup {
 public:
  MsgHeaderPanel(const TRect& bounds, AreaContext& context);
  ~MsgHeaderPanel() override;
  // Refreshes the five information fields; scroll is the reader's vertical bar (nil when
  // there is no reader) and textHeight its view's height.
  void Update(const TScrollBar* scroll, int32_t textHeight);
  void Update() { Update(nullptr, 0); }
  virtual void ShowHeader();
  void HandleEvent(TEvent& event) override;
  std::string CityLookup(int zone, int net, int node) const;

  MsgBase* Base;
  uint8_t RobotFlag = 0;
  AreaContext& Context;
  MsgHeaderView* HeaderView;
  uint8_t State = 0;
  TInputLine* FromNameLine = nullptr;
  TInputLine* FromAddrLine = nullptr;
  TInputLine* ToNameLine = nullptr;
  TInputLine* ToAddrLine = nullptr;
  TInputLine* SubjectLine = nullptr;
  std::string CityText;
  std::array<TView*, kFieldSlots> FieldViews{};

 private:
  std::string FieldValue(int slot, const TScrollBar* scroll, int32_t textHeight) const;
};

}  // namespace velmora
