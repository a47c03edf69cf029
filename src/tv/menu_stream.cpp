// Stored form of menus and status lines; see menu_stream.h.
#include "tv/menu_stream.h"

#include <memory>

#include <cstdlib>

#include "tv/base/stream_types.h"
#include "tv/menubar.h"
#include "tv/menubox.h"
#include "tv/statusline.h"

namespace velmora {

namespace {

// The smallest stored item: token, empty name, command, disabled, key, help, text.
constexpr int64_t kMinItemBytes = 1 + 1 + 2 + 1 + 2 + 2 + 1;
// An item-less definition takes 8 bytes: min and max at two each, then the four-byte item count.
constexpr int64_t kMinStatusDefBytes = 2 + 2 + 4;
// The shortest item takes 5 bytes: one for an empty text, then two each for keyCode and command.
constexpr int64_t kMinStatusItemBytes = 1 + 2 + 2;

// Depth starts at 0 for the top menu, so a submenu at depth 16 is still read and one at depth 17
// marks the stream corrupt. This bounds the recursion whatever the data holds.
TMenu* ReadMenuAt(TStream& s, int depth) {
  if (depth > kMaxMenuDepth) {
    s.Corrupt();
    return nullptr;
  }
  // The menu owns its chain, so leaving the loop on a failure frees the items read so far together
  // with their submenus.
  auto menu = std::make_unique<TMenu>();
  // Points at the link to fill next, first the head and then the last item's `next`, which keeps
  // the stored order without searching for the tail.
  TMenuItem** slot = &menu->items;
  while (s.ok()) {
    uint8_t token = s.Read8();
    // After a failed read the token means nothing, so it must not be compared with the end token.
    if (!s.ok()) break;
    if (token == kMenuEndToken) {
      menu->deflt = menu->items;
      return menu.release();
    }
    // The token is already consumed, so an item of at least 10 bytes needs 9 more.
    if (token != kMenuItemToken || !s.CheckCount(1, kMinItemBytes - 1)) {
      s.Corrupt();
      break;
    }
    auto* item = new TMenuItem;
    *slot = item;
    // The item is linked before its fields are read; if one of those reads fails, the menu still
    // frees it.
    slot = &item->next;
    item->name = s.ReadStr();
    item->command = s.Read16();
    item->disabled = s.Read8() != 0;
    item->keyCode = s.Read16();
    item->helpCtx = s.Read16();
    // The test needs both name and command, read above. A separator has command 0 but no name, so
    // it takes the text branch, as it does in WriteMenu.
    if (item->HasSubMenu())
      item->subMenu = ReadMenuAt(s, depth + 1);
    else
      item->param = s.ReadStr();
  }
  return nullptr;
}

}  // namespace

void WriteMenu(TStream& s, const TMenu* menu) {
  for (const TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
    s.Write8(kMenuItemToken);
    s.WriteStr(p->name);
    s.Write16(p->command);
    s.Write8(p->disabled ? 1 : 0);
    s.Write16(p->keyCode);
    s.Write16(p->helpCtx);
    if (p->HasSubMenu())
      WriteMenu(s, p->subMenu);
    else
      s.WriteStr(p->param);
  }
  // Written for a null menu too, so that one loads as an empty menu and not as nullptr.
  s.Write8(kMenuEndToken);
}

TMenu* ReadMenu(TStream& s) { return ReadMenuAt(s, 0); }

void WriteStatusDefs(TStream& s, const TStatusDef* defs) {
  uint32_t n = 0;
  for (const TStatusDef* d = defs; d != nullptr; d = d->next) ++n;
  // These lists have no end marker, so the count has to come before the entries; the items below
  // follow the same scheme.
  s.Write32(n);
  for (const TStatusDef* d = defs; d != nullptr; d = d->next) {
    s.Write16(d->min);
    s.Write16(d->max);
    uint32_t k = 0;
    for (const TStatusItem* i = d->items; i != nullptr; i = i->next) ++k;
    s.Write32(k);
    for (const TStatusItem* i = d->items; i != nullptr; i = i->next) {
      s.WriteStr(i->text);
      s.Write16(i->keyCode);
      s.Write16(i->command);
    }
  }
}

// Returns nullptr both for a failed stream and for a stored count of 0; only the stream's status
// tells the two apart.
TStatusDef* ReadStatusDefs(TStream& s) {
  uint32_t n = s.Read32();
  if (!s.CheckCount(n, kMinStatusDefBytes)) return nullptr;
  TStatusDef* first = nullptr;
  TStatusDef** defSlot = &first;
  for (uint32_t d = 0; d < n && s.ok(); ++d) {
    auto* def = new TStatusDef;
    *defSlot = def;
    defSlot = &def->next;
    def->min = s.Read16();
    def->max = s.Read16();
    uint32_t k = s.Read32();
    if (!s.CheckCount(k, kMinStatusItemBytes)) break;
    TStatusItem** itemSlot = &def->items;
    for (uint32_t i = 0; i < k && s.ok(); ++i) {
      auto* item = new TStatusItem;
      *itemSlot = item;
      itemSlot = &item->next;
      item->text = s.ReadStr();
      item->keyCode = s.Read16();
      item->command = s.Read16();
    }
  }
  if (!s.ok()) {
    delete first;
    return nullptr;
  }
  return first;
}

void RegisterMenuTypes() {
  // The numbers are fixed and free at start, so a refusal is a programming error.
  if (!RegisterType(kStreamTMenuBar, "TMenuBar", &TMenuBar::Build) ||
      !RegisterType(kStreamTMenuBox, "TMenuBox", &TMenuBox::Build) ||
      !RegisterType(kStreamTStatusLine, "TStatusLine", &TStatusLine::Build))
    std::abort();
}

}  // namespace velmora
