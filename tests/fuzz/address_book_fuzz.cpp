// Fuzz target: the address book address.lst. The input is the file; it is loaded (a
// damaged file gives the entries read), an entry is added, and the book is saved again
// (a damaged file first moved to its backup) and loaded once more, which must give the
// book that was saved.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "nodelist/address_book.h"
#include "setup/setup_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterSetupStreamTypes(), true);
  (void)registered;
  const std::string home = fuzz::ScratchDir() + "/home/";
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::filesystem::create_directory(home, ec);
  fuzz::WriteFile(home + std::string(kAddressBookFileName), {data, size});
  (void)LoadAddressBook(home);
  AddToAddressBook("Ivan Petrov", FidoAddr{2, 5020, 1, 7});
  // What is saved is what is loaded back.
  const std::vector<uint8_t> saved = EncodeAddressBook(AddressBook());
  if (SaveAddressBook(home) != 0) return 0;
  if (LoadAddressBook(home) != AddressBookLoadResult::kLoaded) __builtin_trap();
  if (EncodeAddressBook(AddressBook()) != saved) __builtin_trap();
  return 0;
}
