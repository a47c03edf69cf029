// Double clicks and auto-repeat, which terminals do not report: a second press of the
// same button at the same place soon after the first is a double click; a button held
// down gives evMouseAuto events, first after a delay and then at a steady rate.
#include "tv/drivers/terminal_internal.h"

namespace velmora::terminal {

void MouseSynth::Note(TEvent& event, Clock::time_point now) {
  if (event.what == evMouseDown) {
    event.mouse.doubleClick = event.mouse.buttons == lastDownButton_ &&
                              event.mouse.where == lastDownWhere_ && now - lastDown_ <= kDoubleClick;
    // A third press starts over rather than making another double click.
    lastDown_ = event.mouse.doubleClick ? Clock::time_point{} : now;
    lastDownWhere_ = event.mouse.where;
    lastDownButton_ = event.mouse.buttons;
    held_ = true;
    nextAuto_ = now + kRepeatDelay;
    last_ = event;
  } else if (event.what == evMouseMove) {
    if (held_) last_.mouse.where = event.mouse.where;
  } else if (event.what == evMouseUp) {
    held_ = false;
  }
}

TEvent MouseSynth::TakeAuto(Clock::time_point now) {
  TEvent e = last_;
  e.what = evMouseAuto;
  e.mouse.doubleClick = false;
  nextAuto_ = now + kRepeatRate;
  return e;
}

}  // namespace velmora::terminal
