// The stored form of menus and status lines. A menu view is stored as the view fields
// (view_stream.h), then its menu; a status line as the view fields, then its
// definitions. Loaders check every token, count and nesting level, so a corrupt resource
// file is a stream error, never a crash; a loaded menu view drops the lone-Alt bit 1000h.
//
// Menu: its items, each as
//   1  token FFh
//   n  name (counted string; empty = separator)
//   2  command   1 disabled (0/1)   2 keyCode   2 helpCtx
//   then the submenu (a menu, recursively) when the name is not empty and the command
//   is 0, else the right-hand text (counted string)
// and one byte 0 after the last item. The first item is the default after loading.
//
// Status definitions: 32-bit count, then per definition min (2), max (2), 32-bit item
// count, and per item text (counted string), keyCode (2), command (2).
#pragma once

#include "tv/base/stream.h"
#include "tv/menu.h"
#include "tv/view.h"
#include "tv/view_stream.h"

namespace velmora {

struct TStatusDef;

// Submenus nested deeper than this are treated as corrupt data.
inline constexpr int kMaxMenuDepth = 16;
inline constexpr uint8_t kMenuItemToken = 0xFF;
inline constexpr uint8_t kMenuEndToken = 0x00;

// nullptr writes an empty menu.
void WriteMenu(TStream& s, const TMenu* menu);
// A new menu, or nullptr when the stream failed (the stream's status tells why).
TMenu* ReadMenu(TStream& s);

void WriteStatusDefs(TStream& s, const TStatusDef* defs);
TStatusDef* ReadStatusDefs(TStream& s);

// Registers the menu bar (40), menu box (41) and status line (42). Safe to call again.
void RegisterMenuTypes();

}  // namespace velmora
