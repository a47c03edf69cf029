// The address book: the user's own correspondents (name and FidoNet address), kept for the
// whole run in AddressBook() and on disk in HomeDir + "address.lst".
//
//   InstallAddressBookHooks(report);    // loaded and saved with the setup from now on
//   AddToAddressBook("Ann Lee", from);   // right after the first entry
//   const StringPair& e = ItemAt<StringPair>(AddressBook(), 1);
//
// Rules the book keeps:
// - address.lst is the stored form of a collection (Count, Limit, Delta as 32-bit LE,
//   then each item as type 157 and its two counted strings). The book is never empty
//   after a load: a missing or empty file gives the one built-in entry.
// - It is never erased. A file that could not be read whole (cut, a count the file cannot
//   hold, an item of another type, trailing bytes, a read error) gives the entries read,
//   and the next save first moves it to address.lst.bak (or .bak1 ..., never replacing).
// - A save writes a temporary file beside the old one and renames it over it; a failure
//   is returned (and reported through the hooks), the old file stays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "setup/setup_io.h"
#include "tv/base/collection.h"

namespace velmora {

// The file name in the home directory.
inline constexpr std::string_view kAddressBookFileName = "address.lst";
// The capacity and growth step of a new book.
inline constexpr int32_t kAddressBookLimit = 10;
inline constexpr int32_t kAddressBookDelta = 10;
// The entry a new book starts with; it stays first for good.
inline constexpr std::string_view kBuiltInBookName = "Velmora Support";
inline constexpr std::string_view kBuiltInBookAddress = "2:5020/9999";

// What LoadAddressBook found.
enum class AddressBookLoadResult {
  kLoaded,   // the whole file was read
  kMissing,  // no file: the built-in entry
  kDamaged,  // what could be read (or the built-in entry); the file is kept as a backup
};

// The book of the run: StringPair items (name, address as text), never empty after a load.
TCollection& AddressBook();

// Reads homeDir + "address.lst" into AddressBook(); the no-argument form uses HomeDir.
AddressBookLoadResult LoadAddressBook(const std::string& homeDir);
AddressBookLoadResult LoadAddressBook();

// Writes AddressBook() to homeDir + "address.lst" (a damaged file goes to its backup
// first). 0 or the DOS code of the failed step; the no-argument form uses HomeDir.
[[nodiscard]] int SaveAddressBook(const std::string& homeDir);
[[nodiscard]] int SaveAddressBook();

// Puts a correspondent right after the first entry, once: an entry of the same name (CP866
// case rules) is removed first; a name equal to the first entry's changes nothing. An
// unknown address (zone 0, as echomail gives) keeps the address the book knows, and adds
// no entry for a name it does not hold. An empty or blank name changes nothing.
void AddToAddressBook(std::string_view name, const FidoAddr& address);

// The bytes of address.lst for a book, and the book of such bytes (true when read whole;
// `book` then holds the items read, which may be none).
std::vector<uint8_t> EncodeAddressBook(const TCollection& book);
bool DecodeAddressBook(const std::vector<uint8_t>& bytes, TCollection& book);

// A new empty book with the capacity and growth of a new one.
std::unique_ptr<TCollection> NewAddressBook();

// Makes the setup file load the book after every load and save it with every save; a
// failed save is reported as one line ("address.lst: disk full").
void InstallAddressBookHooks(ReportLine report);

}  // namespace velmora
