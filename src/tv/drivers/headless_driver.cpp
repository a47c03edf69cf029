// THeadlessDriver: scripted input and a readable copy of the shown screen.
#include "tv/drivers/headless_driver.h"

#include "tv/base/cp866_unicode.h"

namespace velmora {

namespace {
// In the script, a resize is an event of this kind; it never reaches the views.
constexpr uint16_t kResizeMarker = 0x8000;
}  // namespace

void THeadlessDriver::PushKey(uint16_t keyCode, uint16_t modifiers) {
  script_.push_back(TEvent::Key(keyCode, modifiers));
}

void THeadlessDriver::PushMouse(uint16_t what, TPoint where, uint8_t buttons, bool doubleClick) {
  TEvent e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = what == evMouseUp ? 0 : buttons;
  e.mouse.doubleClick = doubleClick;
  script_.push_back(e);
}

void THeadlessDriver::PushDrag(TPoint from, TPoint to) {
  PushMouse(evMouseDown, from);
  PushMouse(evMouseMove, to);
  PushMouse(evMouseUp, to);
}

void THeadlessDriver::PushPaste(std::string cp866) {
  TEvent e;
  e.what = evPaste;
  e.pasteText = std::move(cp866);
  script_.push_back(e);
}

void THeadlessDriver::PushResize(TPoint size) {
  TEvent e;
  e.what = kResizeMarker;
  script_.push_back(e);
  resizes_.push_back(size);
}

void THeadlessDriver::Flush(const TScreenBuffer& screen) {
  shown_ = screen;
  ++flushes_;
}

bool THeadlessDriver::GetEvent(TEvent& event, int timeoutMs) {
  if (timeoutMs > 0) ++waits_;
  if (!script_.empty() && script_.front().what == kResizeMarker) return false;
  if (script_.empty()) {
    // Only a real wait counts: polls without a timeout come before every Idle.
    if (timeoutMs > 0 && ++emptyPolls_ > idleBudget) throw HeadlessInputExhausted();
    return false;
  }
  emptyPolls_ = 0;
  event = script_.front();
  script_.pop_front();
  return true;
}

bool THeadlessDriver::TakeResize() {
  if (script_.empty() || script_.front().what != kResizeMarker) return false;
  script_.pop_front();
  size_ = resizes_.front();
  resizes_.pop_front();
  return true;
}

std::string THeadlessDriver::Line(int y) const {
  std::string out;
  if (y < 0 || y >= shown_.Height()) return out;
  for (int x = 0; x < shown_.Width(); ++x) AppendUtf8(out, Cp866ToUnicode(shown_.At(x, y).ch));
  return out;
}

std::string THeadlessDriver::Text() const {
  std::string out;
  for (int y = 0; y < shown_.Height(); ++y) out += Line(y) + "\n";
  return out;
}

}  // namespace velmora
