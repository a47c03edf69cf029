// NameInputLine's capitals and plain look, and NameHistory's icon.
#include "core/ui/name_input.h"

#include <algorithm>

#include "tv/base/cp866.h"
#include "tv/group.h"

namespace velmora {

namespace {

// The colour of plain text in the owner's palette (a dialog's static text).
constexpr uint8_t kPlainTextColor = 6;

uint8_t PlainTextAttr(const TView& v) {
  return v.owner != nullptr ? v.owner->MapColor(kPlainTextColor) : v.MapColor(1);
}

// A capital: A-Z and the Cyrillic capitals 80h-9Fh.
bool IsCapital(char c) {
  auto code = static_cast<uint8_t>(c);
  return (c >= 'A' && c <= 'Z') || (code >= 0x80 && code <= 0x9F);
}

}  // namespace

NameInputLine::NameInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {}

void NameInputLine::Draw() {
  if (state & sfFocused) {
    TInputLine::Draw();
  } else {
    uint8_t color = PlainTextAttr(*this);
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, size.x);
    b.MoveStr(1, std::string_view(data).substr(0, static_cast<size_t>(std::max(size.x - 1, 0))), color);
    WriteLine(0, 0, size.x, size.y, b);
  }
  if (companion != nullptr) companion->DrawView();
}

int NameInputLine::InsertPosition() const { return selStart < selEnd ? selStart : curPos; }

bool NameInputLine::HandleExtraKey(TEvent& event) {
  char c = static_cast<char>(event.keyDown.charScan.charCode);
  if (static_cast<uint8_t>(c) < ' ' || !autoCap) return false;
  if (IsCapital(c)) {
    autoCap = false;  // the user writes his own capitals
    return false;
  }
  int at = InsertPosition();
  if (at == 0 || data[static_cast<size_t>(at - 1)] == ' ')
    event.keyDown.charScan.charCode = static_cast<uint8_t>(UpCaseChar(c));
  return false;  // the ordinary key handling inserts it
}

void NameHistory::Draw() {
  if (link != nullptr && (link->state & sfFocused)) {
    THistory::Draw();
    return;
  }
  TDrawBuffer b;
  b.MoveChar(0, ' ', PlainTextAttr(*this), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

}  // namespace velmora
