// TButton: drawing with its shadow, pressing by mouse and keys, the default role.
#include "tv/button.h"

#include "tv/control_keys.h"
#include "tv/drawbuffer.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Normal, default, selected, disabled, the three shortcut colours, shadow.
const TPalette kButtonPalette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
// CP866 half and full blocks of the shadow: the top line's end, the side, the bottom.
constexpr char kShadowTop = '\xDC', kShadowSide = '\xDB', kShadowBottom = '\xDF';

}  // namespace

TButton::TButton(const TRect& bounds, std::string aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds), title(std::move(aTitle)), command(aCommand), flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
  // The pre-process and post-process options let the button see keys while another view has the
  // focus, which its hotkey needs. HandleBroadcast depends on evBroadcast in the mask.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
  if (!CommandEnabled(aCommand)) state |= sfDisabled;
}

const TPalette* TButton::GetPalette() const { return &kButtonPalette; }

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
  // Holds two attributes: the low byte for the face and title, the high byte for the marked
  // shortcut letter. GetColor(0x0602), for instance, pairs palette entry 2 (default) with entry 6
  // (its shortcut).
  uint16_t cButton;
  uint8_t cShadow = static_cast<uint8_t>(GetColor(8));
  if (state & sfDisabled) {
    cButton = GetColor(0x0404);
  } else if ((state & sfActive) && (state & sfSelected)) {
    cButton = GetColor(0x0703);
  } else if ((state & sfActive) && amDefault) {
    cButton = GetColor(0x0602);
  } else {
    cButton = GetColor(0x0501);
  }
  // The last row and one side column belong to the shadow. A 10x2 button gives s = 9 and titleRow
  // = 0, so the loop paints row 0 and the bottom shadow goes to row 1.
  int s = size.x - 1;
  int titleRow = size.y / 2 - 1;
  TDrawBuffer b;
  for (int y = 0; y <= size.y - 2; ++y) {
    b.MoveChar(0, ' ', static_cast<uint8_t>(cButton), size.x);
    b.PutAttribute(0, cShadow);
    int face = 1;
    // A pressed button moves its face one cell to the right, onto the shadow column, so the title
    // moves with it.
    if (down) {
      b.PutAttribute(1, cShadow);
      face = 2;
    } else {
      b.PutAttribute(s, cShadow);
      b.PutChar(s, y == 0 ? kShadowTop : kShadowSide);
    }
    if (y == titleRow && !title.empty()) {
      // Centres the title without counting the ~ marks. With s = 9 and "O~K~" (2 cells), l = (9 -
      // 2 - 1) / 2 = 3, so the text starts in column 4, or 5 while pressed.
      int l = (flags & bfLeftJust) ? 1 : (s - CStrLen(title) - 1) / 2;
      if (l < 1) l = 1;
      b.MoveCStr(face + l, title, cButton);
    }
    WriteLine(0, y, size.x, 1, b);
  }
  b.MoveChar(0, ' ', cShadow, 2);
  b.MoveChar(2, down ? ' ' : kShadowBottom, cShadow, s - 1);
  WriteLine(0, size.y - 1, size.x, 1, b);
}

void TButton::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfActive)) DrawView();
  if (aState & sfFocused) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
  // A bfDefault button never grabs the role. It yields and regains it through the broadcasts that
  // normal buttons send from here.
  if (flags & bfDefault) return;
  message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;
  DrawView();
}

void TButton::Press() {
  // Histories are recorded before the command goes out, so the input lines are saved before
  // anything reacts to the command.
  message(owner, evBroadcast, cmRecordHistory, nullptr);
  if (flags & bfBroadcast) {
    message(owner, evBroadcast, command, this);
  } else {
    PutEvent(TEvent::Command(evCommand, command, this));
  }
}

bool TButton::HotKeyMatches(const TEvent& event) {
  // A bare letter counts only in the post-process phase, after the focused view has had its chance
  // to use it as text.
  bool plain = owner != nullptr && owner->phase == phPostProcess;
  return HotKeyPressed(event, HotKey(title), plain);
}

void TButton::TrackMouse(TEvent& event) {
  // The face without the shadow column and row; the press counts where it is let go.
  TRect clickRect = GetExtent();
  clickRect.a.x++;
  clickRect.b.y--;
  bool down = false;
  do {
    bool inside = clickRect.Contains(MakeLocal(event.mouse.where));
    // Redraws only when the pointer crosses the edge of the face. Letting go outside leaves down
    // false, so nothing is pressed.
    if (down != inside) {
      down = inside;
      DrawState(down);
    }
  } while (MouseEvent(event, evMouseMove));
  if (down) {
    DrawState(false);
    Press();
  }
}

void TButton::HandleBroadcast(TEvent& event) {
  switch (event.message.command) {
    case cmDefault:
      // Clearing the event keeps one Enter from pressing a second button.
      if (amDefault && !(state & sfDisabled)) {
        Press();
        ClearEvent(event);
      }
      break;
    case cmGrabDefault:
    case cmReleaseDefault:
      // Normal buttons ignore these two broadcasts, including the one they have just sent;
      // MakeDefault sets their amDefault itself.
      if (flags & bfDefault) {
        amDefault = event.message.command == cmReleaseDefault;
        DrawView();
      }
      break;
    case cmCommandSetChanged:
      SetState(sfDisabled, !CommandEnabled(command));
      // SetState redraws for sfSelected and sfActive, not for sfDisabled, hence the explicit
      // redraw.
      DrawView();
      break;
    default:
      break;
  }
}

void TButton::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown) {
    TRect face = GetExtent();
    face.a.x++;
    face.b.x--;
    face.b.y--;
    // A click on the shadow is dropped before the base handler runs, so it can neither move the
    // focus nor press.
    if (!face.Contains(MakeLocal(event.mouse.where))) ClearEvent(event);
  }
  if (flags & bfGrabFocus) TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      if (!(state & sfDisabled)) TrackMouse(event);
      ClearEvent(event);
      break;
    case evKeyDown:
      if (HotKeyMatches(event) ||
          ((state & sfFocused) && event.keyDown.charScan.charCode == ' ')) {
        if (!(state & sfDisabled)) Press();
        ClearEvent(event);
      } else if ((state & sfFocused) && owner != nullptr) {
        // The arrows move between the controls as Shift+Tab and Tab do.
        uint16_t key = event.keyDown.keyCode;
        if (key == kbLeft || key == kbUp || key == kbRight || key == kbDown) {
          owner->FocusNext(key == kbLeft || key == kbUp);
          ClearEvent(event);
        }
      }
      break;
    case evBroadcast:
      HandleBroadcast(event);
      break;
    default:
      break;
  }
}

void TButton::Store(TStream& s) const {
  // Load reads the fields in this same order. amDefault is stored apart from flags because it
  // changes with the focus.
  StoreViewFields(s, *this);
  s.WriteStr(title);
  s.Write16(command);
  s.Write8(flags);
  s.Write8(amDefault ? 1 : 0);
}

void TButton::Load(TStream& s) {
  LoadViewFields(s, *this);
  title = s.ReadStr();
  command = s.Read16();
  flags = s.Read8();
  amDefault = s.Read8() != 0;
  // A loaded button follows the command set of the running program.
  if (CommandEnabled(command))
    state &= ~sfDisabled;
  else
    state |= sfDisabled;
}

TObject* TButton::Build(TStream& s) {
  auto* b = new TButton(TRect(), std::string(), 0, bfNormal);
  b->Load(s);
  return b;
}

}  // namespace velmora
