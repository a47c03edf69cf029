// Picking a correspondent for the reader and the header form: the nodelist browser over
// the run's index (positioned by a name or an address), the address-book dialog over the
// book or the robot names, and the reader's commands that browse and fill the book.
//
//   if (auto p = BrowseNodelist(header.ToName, &header.OrigAddr)) use(p->Name, p->Address);
//   if (auto p = PickFromBook(&AddressBook())) use(p->Name, p->Address);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/fidoaddr.h"

namespace velmora {

class TCollection;
struct AreaContext;

// A chosen node or entry: the name first name first, the address as text.
struct PickedAddress {
  std::string Name;
  std::string Address;
};

// Runs the nodelist browser on the run's index. With `addressDefaults`, a `start` that
// reads as an address (the defaults filling what it leaves out) positions the list by
// address; otherwise a non-empty `start` positions it by name. The index is closed
// afterwards. Nothing when the index cannot be opened or the user cancels.
std::optional<PickedAddress> BrowseNodelist(std::string_view start, const FidoAddr* addressDefaults);

// Runs the address-book dialog over a list of StringPair or RobotName items (its Delete
// changes the list at once). The focused entry on OK; nothing on Cancel or without a list.
std::optional<PickedAddress> PickFromBook(TCollection* list);

// The reader's commands of the book and the nodelist outside the header form: browsing
// positioned at the shown recipient, the book's dialog, and the sender (cmAddSenderToBook)
// or the recipient (cmAddRecipientToBook) put into the book. True when taken.
bool HandleAddressCommand(AreaContext& ctx, uint16_t command);

}  // namespace velmora
