// The subject view order: the unread messages of an area, from the lastread one on, in
// subject order, which the shared seeks of MsgBase follow while it is active.
//
//   BuildSubjectOrder(base);   // base.Owner is the area; activates the order
//   base.SeekNext();           // next message of the same thread
//   DropViewOrder(base);       // back to number order; recounts the area
#pragma once

#include <cstdint>

#include "msgbase/msgbase.h"

namespace velmora {

// Builds and activates the order of base's area (reached through base.Owner): every
// message from the lastread one on, keyed by subject without its reply prefix. Does
// nothing and returns false without an area, or when no message was collected.
bool BuildSubjectOrder(MsgBase& base);

// Ends an active order and recounts the area's unread counter and personal list from
// the lastread pointer. Changes nothing when no order is active.
void DropViewOrder(MsgBase& base);

// The steps the shared seeks take (num is the current number, changed in place).
// Step true, before a move forward: true when num was an entry and is now the next one.
// Past the last entry num becomes Last and the result is false (the move goes on in
// number order from there). Step false, after a number-order move landed on num: at
// First, num becomes the first entry. The result is then always false.
bool ViewOrderNext(MsgBase& base, int32_t& num, bool step);
// The mirror image: before the first entry num becomes First; landing on Last enters
// at the last entry.
bool ViewOrderPrev(MsgBase& base, int32_t& num, bool step);
// Called first by SeekMsg(n): maps -1 (first) and -2 (highest) and returns true when
// the view order decides the seek; current is then the number to land on (the seek
// goes on in number order when that message no longer exists).
bool ViewOrderSeek(MsgBase& base, int32_t& current, int32_t& n);

}  // namespace velmora
