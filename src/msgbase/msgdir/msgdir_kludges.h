// The zones and points of a *.MSG message: its header holds only nets and nodes, so a
// tosser writes the rest as kludge lines at the start of the text (FTS-4001): INTL with
// the destination and origin zone:net/node, FMPT with the origin point, TOPT with the
// destination point. Only well-formed lines count; a damaged one changes nothing.
#pragma once

#include <string_view>

#include "core/fidoaddr.h"

namespace velmora::msgdir {

// Applies the INTL, FMPT and TOPT lines among the kludge lines (01h) of `text` to the
// addresses built from the header: INTL gives both zones, FMPT the origin point, TOPT
// the destination point. When `text` is only the start of the text, a last line
// without its CR may be cut short and is not looked at.
void ApplyAddressKludges(std::string_view text, bool whole, FidoAddr* orig, FidoAddr* dest);

}  // namespace velmora::msgdir
