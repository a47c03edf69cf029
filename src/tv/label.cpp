// TLabel: drawing, the link's focus and the hotkey.
#include "tv/label.h"

#include "tv/control_keys.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {
// Normal text, selected text, normal shortcut, selected shortcut.
const TPalette kLabelPalette("\x07\x08\x09\x09", 4);
}  // namespace

TLabel::TLabel(const TRect& bounds, std::string aText, TView* aLink)
    : TStaticText(bounds, std::move(aText)), link(aLink) {
  // The two phases let the label test keys while another view has the focus; broadcasts are needed
  // to follow the link's focus.
  options |= ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

const TPalette* TLabel::GetPalette() const { return &kLabelPalette; }

void TLabel::Draw() {
  // The low byte picks the palette entry of the text, the high byte that of the shortcut: 0x0402
  // is selected text 2 with selected shortcut 4.
  uint16_t color = light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(color), size.x);
  if (!text.empty()) b.MoveCStr(1, text, color);
  WriteLine(0, 0, size.x, 1, b);
}

void TLabel::FocusLink() {
  if (link != nullptr && (link->options & ofSelectable)) link->Focus();
}

bool TLabel::HotKeyMatches(const TEvent& event) {
  bool plain = owner != nullptr && owner->phase == phPostProcess;
  return HotKeyPressed(event, HotKey(text), plain);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.what == evMouseDown) {
    FocusLink();
    // The click is used up even when the link is null or not selectable.
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    if (HotKeyMatches(event)) {
      FocusLink();
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && link != nullptr &&
             (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
    // Read from the link itself, since the broadcast may concern another view; the highlight then
    // keeps its value.
    light = (link->state & sfFocused) != 0;
    DrawView();
  }
}

void TLabel::Store(TStream& s) const {
  TStaticText::Store(s);
  // The link is written as a peer reference after the base fields, and Load reads in the same
  // order.
  s.PutPeerRef(link);
}

void TLabel::Load(TStream& s) {
  TStaticText::Load(s);
  s.GetPeerRef(link);
}

TObject* TLabel::Build(TStream& s) {
  auto* l = new TLabel(TRect(), std::string(), nullptr);
  l->Load(s);
  return l;
}

}  // namespace velmora
