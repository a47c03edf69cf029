// The user's own addresses (AKAs) as composing uses them: the 4D text of an entry (read
// with ParseFullAddress of core/fidoaddr.h, which keeps a five-digit point), and
// ChooseOwnAka, which lets the user pick one for a netmail from a menu (hot keys 1 to 9,
// 0, then 1 again). Addresses are never cut: a point address or an entry with a domain
// keeps its whole 4D text.
//
//   FidoAddr own{};
//   if (ParseFullAddress(OwnAddressText(entry), FidoAddr{}, own)) ctx.Header.OrigAddr = own;
//   if (ChooseOwnAka(ctx)) fromAddrLine->SetText(ctx.Header.OwnAddrText);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fidoaddr.h"

namespace velmora {

struct AreaContext;
class TCollection;
class TMenu;

// The 4D part of an own-address entry: the text before a "@domain" and blanks trimmed.
std::string OwnAddressText(std::string_view entry);

// The own address of a message of the context is GetOwnAddress of reader/own_address.h.

// The menu of ChooseOwnAka over the addresses: item i (from 1) has the caption
// " ~d~" with d = i mod 10, the address as its right-hand text and command i.
TMenu* OwnAkaMenu(const TCollection& akas);

// For a netmail message (Header.Kind 1) with two or more Akas: the menu runs over the
// reader; a choice i sets Header.OwnAddrText and OwnAkaIndex := i - 1 and gives true.
// Esc, echomail or a single address: false, nothing changed.
bool ChooseOwnAka(AreaContext& ctx);

// The best own address for a netmail destination is BestOwnAka of reader/own_aka_choice.h.

}  // namespace velmora
