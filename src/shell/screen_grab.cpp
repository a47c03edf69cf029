// The screen grab.
#include "shell/screen_grab.h"

#include <algorithm>

#include "core/ui/clipboard.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr int kCtrlStepX = 8, kCtrlStepY = 4;

// The scan codes of the four directions, plain and with Ctrl (Ctrl+Up 8Dh, Ctrl+Down 91h).
enum class Direction { kNone, kRight, kLeft, kUp, kDown };
// Looks at the high byte of the key code only. `ctrl` is set for the Ctrl scan codes but never
// cleared, so a Ctrl state the caller found in the modifiers survives a plain arrow code.
Direction DirectionOf(uint16_t keyCode, bool& ctrl) {
  switch (keyCode >> 8) {
    case 0x4D: return Direction::kRight;
    case 0x4B: return Direction::kLeft;
    case 0x48: return Direction::kUp;
    case 0x50: return Direction::kDown;
    case 0x74: ctrl = true; return Direction::kRight;
    case 0x73: ctrl = true; return Direction::kLeft;
    case 0x8D: ctrl = true; return Direction::kUp;
    case 0x91: ctrl = true; return Direction::kDown;
    default: return Direction::kNone;
  }
}

// The remainder by 8 drops the top attribute bit, so the background stays within 0 to 7. For
// example 1Fh gives background 7 - 1 = 6 and foreground 15 - 15 = 0, thus 60h; 9Fh gives the same.
uint8_t Inverted(uint8_t attr) {
  const uint8_t back = static_cast<uint8_t>(7 - ((attr >> 4) % 8));
  const uint8_t fore = static_cast<uint8_t>(15 - (attr & 0x0F));
  return static_cast<uint8_t>((back << 4) | fore);
}

}  // namespace

ScreenGrabView::ScreenGrabView(const TScreenBuffer& screen) : TView(TRect(0, 0, 1, 1)), snapshot_(screen) {
  dragMode = dmLimitAll;
  TRect r = ScreenGrabRect;
  const TPoint s = snapshot_.Size();
  // A rectangle from a larger screen is moved and cut to fit this one.
  int w = std::clamp(r.b.x - r.a.x, 1, std::max(s.x, 1)), h = std::clamp(r.b.y - r.a.y, 1, std::max(s.y, 1));
  // The size is settled first because the position limit depends on it. Columns 70 to 100 on an
  // 80-column screen keep width 30 and move to x = min(70, 80 - 30) = 50.
  int x = std::clamp(r.a.x, 0, std::max(s.x - w, 0)), y = std::clamp(r.a.y, 0, std::max(s.y - h, 0));
  SetBounds(TRect(x, y, x + w, y + h));
}

// The last position is kept for the next grab, however this one ended.
ScreenGrabView::~ScreenGrabView() { ScreenGrabRect = GetBounds(); }

void ScreenGrabView::Place(TRect r) {
  SetBounds(r);
  // The owner is redrawn to restore the cells the rectangle has left. The flag stops a Place
  // reached from within that redraw from starting another one.
  if (owner != nullptr && !redrawing_) {
    redrawing_ = true;
    owner->DrawView();
    redrawing_ = false;
  }
  DrawView();
}

void ScreenGrabView::Draw() {
  const TRect r = GetBounds();
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    for (int x = 0; x < size.x; ++x) {
      const TPoint at{r.a.x + x, r.a.y + y};
      // Text comes from the snapshot, since the screen itself now shows this view. Cells outside
      // it are drawn as default cells.
      TScreenCell c = snapshot_.Contains(at) ? snapshot_.At(at.x, at.y) : TScreenCell{};
      b.MoveChar(x, static_cast<char>(c.ch), Inverted(c.attr), 1);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

// Plain arrows move the rectangle; with Shift the top left corner stays and the right or bottom
// edge moves. False means the key is no direction and nothing was changed.
bool ScreenGrabView::MoveByKey(uint16_t keyCode, uint16_t modifiers) {
  bool ctrl = (modifiers & kbCtrlShift) != 0;
  const Direction d = DirectionOf(keyCode, ctrl);
  if (d == Direction::kNone) return false;
  const bool shift = (modifiers & kbShift) != 0;
  const int stepX = ctrl ? kCtrlStepX : 1, stepY = ctrl ? kCtrlStepY : 1;
  const TPoint s = snapshot_.Size();
  TRect r = GetBounds();
  const int w = r.b.x - r.a.x, h = r.b.y - r.a.y;
  switch (d) {
    case Direction::kRight:
      if (shift) r.b.x = std::min(r.b.x + stepX, s.x);
      else r.a.x = std::min(r.a.x + stepX, s.x - w);
      break;
    case Direction::kLeft:
      // The edge stops one column right of the left side, so the width never falls below 1: a
      // width of 5 with a Ctrl step of 8 becomes 1, not -3.
      if (shift) r.b.x = std::max(r.b.x - stepX, r.a.x + 1);
      else r.a.x = std::max(r.a.x - stepX, 0);
      break;
    case Direction::kUp:
      if (shift) r.b.y = std::max(r.b.y - stepY, r.a.y + 1);
      else r.a.y = std::max(r.a.y - stepY, 0);
      break;
    case Direction::kDown:
      if (shift) r.b.y = std::min(r.b.y + stepY, s.y);
      else r.a.y = std::min(r.a.y + stepY, s.y - h);
      break;
    case Direction::kNone: break;
  }
  // A move has changed only the corner `a`; `b` is rebuilt from the old width and height so that
  // the size is kept even when the step was cut at the screen's edge.
  if (!shift) {
    r.b.x = r.a.x + w;
    r.b.y = r.a.y + h;
  }
  Place(r);
  return true;
}

std::vector<std::string> ScreenGrabView::GrabbedLines() const {
  std::vector<std::string> lines;
  const TRect r = GetBounds();
  for (int y = r.a.y; y < r.b.y; ++y) {
    std::string line;
    for (int x = r.a.x; x < r.b.x; ++x) {
      char c = snapshot_.Contains({x, y}) ? static_cast<char>(snapshot_.At(x, y).ch) : ' ';
      // Control bytes (arrows, 01h) would turn into kludges or line ends when pasted.
      line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    lines.push_back(line);
  }
  return lines;
}

void ScreenGrabView::CopyToClipboard() const {
  const std::vector<std::string> lines = GrabbedLines();
  // With a clipboard present the lines end in CR LF and go there; otherwise they end in LF and go
  // to the clipboard file.
  if (ClipboardPresent()) {
    std::string buffer;
    // The 4 bytes are this line's CR LF and the closing one, so the finished buffer stays within
    // the limit. All lines have the rectangle's width, so once one does not fit, none after it
    // does.
    for (const std::string& l : lines)
      if (buffer.size() + l.size() + 4 <= kGrabClipboardMax) buffer += l + "\r\n";
    buffer += "\r\n";
    ClipboardOpen();
    ClipboardEmpty();
    (void)ClipboardSetData(kCfOemText, buffer.data(), buffer.size());
    ClipboardClose();
    return;
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  (void)WriteClipboardFile(text);
}

void ScreenGrabView::DragWithMouse(const TEvent& down) {
  TProgram* app = TProgram::application;
  // The left button spans a new rectangle from the point pressed; any other button moves the
  // present one.
  const bool grow = (down.mouse.buttons & mbLeftButton) != 0;
  const TPoint s = snapshot_.Size();
  const TRect start = GetBounds();
  const TPoint anchor = down.mouse.where;
  auto follow = [&](TPoint at) {
    at = {std::clamp(at.x, 0, s.x - 1), std::clamp(at.y, 0, s.y - 1)};
    TRect r;
    if (grow) {
      // The far corner is exclusive, hence the + 1: a press at (10, 5) dragged to (7, 8) gives
      // columns 7 to 11 and rows 5 to 9, with both end cells inside.
      r = TRect(std::min(anchor.x, at.x), std::min(anchor.y, at.y), std::max(anchor.x, at.x) + 1,
                std::max(anchor.y, at.y) + 1);
    } else {
      const int w = start.b.x - start.a.x, h = start.b.y - start.a.y;
      // Measured from the rectangle and pointer at the press, not from the last step, so that
      // steps cut at the edge do not add up to a drift.
      int x = std::clamp(start.a.x + at.x - anchor.x, 0, s.x - w);
      int y = std::clamp(start.a.y + at.y - anchor.y, 0, s.y - h);
      r = TRect(x, y, x + w, y + h);
    }
    Place(r);
  };
  // Applied before any movement, so a left press at once reduces the rectangle to the cell under
  // the pointer.
  follow(anchor);
  // Reads the driver directly, so no other view gets events during the drag. The release position
  // is still followed before the loop ends; a key also ends it and is used up.
  while (app != nullptr) {
    TEvent e;
    app->FlushScreen();
    if (!app->Driver().GetEvent(e, kGrabWaitMs)) continue;
    if (e.what & (evMouseMove | evMouseAuto | evMouseUp)) follow(e.mouse.where);
    if (e.what == evMouseUp || e.what == evKeyDown) break;
  }
}

void ScreenGrabView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbEsc) {
      EndModal(cmCancel);
    } else if (event.keyDown.keyCode == kbEnter) {
      CopyToClipboard();
      EndModal(cmOK);
    } else {
      (void)MoveByKey(event.keyDown.keyCode, event.keyDown.modifiers);
    }
    ClearEvent(event);
  } else if (event.what == evMouseDown) {
    if (event.mouse.doubleClick) {
      CopyToClipboard();
      EndModal(cmOK);
    } else {
      DragWithMouse(event);
    }
    ClearEvent(event);
  }
}

// A modal loop of its own: events go from the driver straight to HandleEvent until end_ is no
// longer 0. It is reset first so that an earlier result cannot end a new run.
uint16_t ScreenGrabView::Execute() {
  TProgram* app = TProgram::application;
  end_ = 0;
  while (end_ == 0 && app != nullptr) {
    TEvent e;
    app->FlushScreen();
    if (app->Driver().GetEvent(e, kGrabWaitMs)) HandleEvent(e);
  }
  return end_;
}

void RunScreenGrab() {
  TProgram* app = TProgram::application;
  if (app == nullptr) return;
  app->FlushScreen();
  // Built before it is inserted, so that the screen it takes its text from does not yet contain
  // the view itself.
  auto* view = new ScreenGrabView(app->Screen());
  app->Insert(view);
  view->DrawView();
  (void)view->Execute();
  // Taken out of the application before it is deleted, so that the final redraw neither meets a
  // dead view nor leaves the inverted cells standing.
  app->Remove(view);
  delete view;
  app->DrawView();
}

}  // namespace velmora
