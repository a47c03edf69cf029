// TStatusLine: definitions by help context, key table, mouse tracking, hints.
#include "tv/statusline.h"

#include <utility>

#include "tv/base/stream_types.h"
#include "tv/menu.h"
#include "tv/menu_stream.h"

namespace velmora {

namespace {

// Normal, disabled and shortcut text, then the same when selected.
const TPalette kStatusLinePalette("\x02\x03\x04\x05\x06\x07", 6);
constexpr char kHintSeparator = '\xB3';

}  // namespace

TStatusItem::~TStatusItem() { DeleteChain(next); }

TStatusDef::~TStatusDef() {
  delete items;
  DeleteChain(next);
}

// The next argument lets calls nest: the innermost key is built first and ends up last, so the
// list keeps the order in which the calls are written.
TStatusItem* NewStatusKey(std::string text, uint16_t keyCode, uint16_t command, TStatusItem* next) {
  auto* item = new TStatusItem;
  item->text = std::move(text);
  item->keyCode = keyCode;
  item->command = command;
  item->next = next;
  return item;
}

TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next) {
  auto* def = new TStatusDef;
  def->min = min;
  def->max = max;
  def->items = items;
  def->next = next;
  return def;
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* aDefs) : TView(bounds), defs(aDefs) {
  options |= ofPreProcess;
  // The default event mask has no broadcasts; without this bit the line would not get
  // cmCommandSetChanged and its colours would go stale.
  eventMask |= evBroadcast;
  // Both vertical edges follow the owner's height, so the line keeps its own height and stays at
  // the bottom. When an owner grows from 80x25 to 100x30, (0,24)-(80,25) becomes (0,29)-(100,30).
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  FindItems();
}

TStatusLine::~TStatusLine() { delete defs; }

const TPalette* TStatusLine::GetPalette() const { return &kStatusLinePalette; }

// The first definition whose inclusive range holds helpCtx wins, so a narrow range must stand
// before a wide one that covers it. The results point into defs; run this again after helpCtx or
// defs changes.
void TStatusLine::FindItems() {
  const TStatusDef* p = defs;
  while (p != nullptr && (helpCtx < p->min || helpCtx > p->max)) p = p->next;
  def_ = p;
  items = p != nullptr ? p->items : nullptr;
}

void TStatusLine::Draw() { DrawSelect(nullptr); }

void TStatusLine::DrawSelect(const TStatusItem* selected) {
  TMenuColors colors(*this);
  uint16_t cNormal = colors.normal;
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal), size.x);
  int x = 0;
  for (const TStatusItem* t = items; t != nullptr; t = t->next) {
    if (t->text.empty()) continue;
    int len = CStrLen(t->text);
    // With 80 columns, x = 70 and len = 9 still fit: the text takes columns 71 to 79 and only the
    // trailing blank falls outside.
    if (x + len < size.x) {
      uint16_t color = colors.For(!CommandEnabled(t->command), t == selected);
      b.MoveChar(x, ' ', static_cast<uint8_t>(color), 1);
      b.MoveCStr(x + 1, t->text, color);
      b.MoveChar(x + len + 1, ' ', static_cast<uint8_t>(color), 1);
    }
    // An item that did not fit still advances x past the line's width, so neither a later item nor
    // the hint is drawn after it.
    x += len + 2;
  }
  // The separator, a blank and at least one hint character need three columns. In 80 columns x =
  // 77 leaves room for one character at 79.
  if (x < size.x - 2) {
    std::string hint = Hint(helpCtx);
    if (!hint.empty()) {
      b.MoveChar(x, kHintSeparator, static_cast<uint8_t>(cNormal), 1);
      x += 2;
      if (x + static_cast<int>(hint.size()) > size.x) hint.resize(static_cast<size_t>(size.x - x));
      b.MoveStr(x, hint, static_cast<uint8_t>(cNormal));
    }
  }
  WriteLine(0, 0, size.x, 1, b);
}

TStatusItem* TStatusLine::ItemMouseIsIn(TPoint mouse) const {
  if (mouse.y != 0) return nullptr;
  int x = 0;
  for (TStatusItem* t = items; t != nullptr; t = t->next) {
    if (t->text.empty()) continue;
    // Must match the widths in DrawSelect, or clicks hit the wrong item. "~F1~ Help" shows 7
    // characters, so it owns columns 0 to 8.
    int k = x + CStrLen(t->text) + 2;
    if (mouse.x >= x && mouse.x < k) return t;
    x = k;
  }
  return nullptr;
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      const TStatusItem* t = nullptr;
      bool first = true;
      do {
        const TStatusItem* under = ItemMouseIsIn(MakeLocal(event.mouse.where));
        if (first || under != t) DrawSelect(under);
        t = under;
        first = false;
      } while (MouseEvent(event, evMouseMove));
      // The release itself is not looked up: t is the item under the last press or move, or
      // nullptr if the mouse had left the items.
      if (t != nullptr && CommandEnabled(t->command)) PutEvent(TEvent::Command(evCommand, t->command));
      ClearEvent(event);
      DrawView();
      break;
    }
    case evKeyDown:
      for (const TStatusItem* t = items; t != nullptr; t = t->next) {
        if (event.keyDown.keyCode == t->keyCode && CommandEnabled(t->command)) {
          // The key event becomes the command in place, so the caller goes on with the command.
          event = TEvent::Command(evCommand, t->command);
          return;
        }
      }
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

std::string TStatusLine::Hint(uint16_t) { return {}; }

void TStatusLine::Update() {
  TView* top = TopView();
  uint16_t h = top != nullptr ? top->GetHelpCtx() : hcNoContext;
  if (h == helpCtx) return;
  helpCtx = h;
  FindItems();
  DrawView();
}

uint32_t TStatusLine::StreamType() const { return kStreamTStatusLine; }

void TStatusLine::Store(TStream& s) const {
  StoreViewFields(s, *this);
  WriteStatusDefs(s, defs);
}

TObject* TStatusLine::Build(TStream& s) {
  auto* line = new TStatusLine(TRect(), nullptr);
  LoadViewFields(s, *line);
  line->defs = ReadStatusDefs(s);
  // The constructor searched an empty list; the choice is made here, once helpCtx and the
  // definitions are loaded.
  line->FindItems();
  return line;
}

}  // namespace velmora
