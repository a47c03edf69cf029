// The desktop, the prompt line and the clock; see desktop_views.h.
#include "shell/desktop_views.h"

#include <cstdio>

#include "core/datetime.h"
#include "tv/program.h"

namespace velmora {

namespace {
// The clock draws in the application palette's entry of the status line's normal text.
const TPalette kClockPalette("\x02", 1);
}  // namespace

// ---- MainDesktop -------------------------------------------------------------------

void MainDesktop::HandleEvent(TEvent& event) {
  // Mouse positions in events are screen coordinates, so this tests the top row of the screen, not
  // of the desktop.
  if (event.what == evMouseDown && (event.mouse.buttons & mbLeftButton) &&
      event.mouse.where.y == 0 && TProgram::menuBar != nullptr) {
    TProgram::menuBar->Show();
    // The menu bar gets the same press directly, so one click both shows it and acts on it.
    // Clearing the event afterwards keeps TDesktop from handling that press again.
    TProgram::menuBar->HandleEvent(event);
    ClearEvent(event);
  }
  TDesktop::HandleEvent(event);
}

// ---- PromptLine --------------------------------------------------------------------

PromptLine::PromptLine(const TRect& bounds, std::string aDir) : TView(bounds), dir(std::move(aDir)) {
  // All four edges follow the owner's resize, so the line keeps its size and moves with the bottom
  // right corner.
  growMode = gfGrowAll;
  if (dir.size() > 80) dir.resize(80);
}

void PromptLine::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', kPromptRowAttr, size.x);
  b.MoveStr(0, (dir.empty() ? std::string("/") : dir) + ">", kPromptTextAttr);
  WriteLine(0, 0, size.x, 1, b);
}

// ---- ClockView ---------------------------------------------------------------------

ClockView::ClockView(const TRect& bounds) : TView(bounds) {
  growMode = gfGrowLoX | gfGrowHiX;
}

const TPalette* ClockView::GetPalette() const { return &kClockPalette; }

void ClockView::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  // The leading space puts an eight-character time in cells 1 to 8 of the ten.
  b.MoveStr(0, " " + text, color);
  WriteLine(0, 0, size.x, 1, b);
}

std::string ClockView::FormatTime(int hour, int minute, int second) const {
  char s[16];
  std::snprintf(s, sizeof s, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
  return s;
}

// Recording takes precedence over someone else's text, and that text over the time. The view is
// redrawn on each call, even if the text is unchanged.
void ClockView::Update() {
  if (recording) {
    text = std::string(kRecordingText);
  } else if (!otherText) {
    LocalDateTime now = CurrentDateClock().Now();
    int diff = now.second - lastSecond_;
    if (diff < 0) diff = -diff;
    // With refresh 5 and a text built at second 10, second 14 keeps it and second 15 rebuilds it.
    // A new minute or hour rebuilds at once, whatever refresh says.
    if (lastSecond_ < 0 || diff >= refresh || now.minute != lastMinute_ || now.hour != lastHour_) {
      lastHour_ = now.hour;
      lastMinute_ = now.minute;
      lastSecond_ = now.second;
      text = FormatTime(now.hour, now.minute, now.second);
    }
  }
  DrawView();
}

void ClockView::ClearOtherText() {
  otherText = false;
  // A negative second forces a rebuild even within the second last shown; otherText has to be
  // cleared first, or Update would skip the time.
  lastSecond_ = -1;
  Update();
}

void ClockView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown && owner != nullptr) {
    TRect limits = owner->GetExtent();
    limits.Grow(-2, -2);
    // Passing size as both minimum and maximum lets the drag move the clock but not resize it.
    DragView(event, dmDragMove, limits, size, size);
    ClearEvent(event);
  }
}

}  // namespace velmora
