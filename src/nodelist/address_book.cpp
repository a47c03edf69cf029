// The address book in memory and in address.lst: loading (damaged files kept), saving
// (atomic, backup first), adding a correspondent, and the hooks into the setup file.
#include "nodelist/address_book.h"

#include <memory>
#include <utility>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/run_dirs.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/base/cp866.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

// A book this large is not ours (an entry takes at most 516 bytes).
constexpr int64_t kMaxAddressBookSize = 64 * 1024 * 1024;

struct BookState {
  std::unique_ptr<TCollection> entries = NewAddressBook();
  // The file at the book's name could not be read whole: the next save keeps it first.
  bool backupPending = false;
};

BookState& State() {
  static BookState state;
  return state;
}

bool IsStringPair(const TObject* item) { return item->StreamType() == kStreamStringPair; }

std::string BookFileName(const std::string& homeDir) {
  return homeDir + std::string(kAddressBookFileName);
}

StringPair& EntryAt(const TCollection& book, int32_t index) {
  return ItemAt<StringPair>(book, index);
}

// The first entry after the first one with this (upper-cased) name, or -1.
int32_t FindNamed(const TCollection& book, const std::string& upperName) {
  for (int32_t i = 1; i < book.Count(); ++i) {
    if (UpStr(EntryAt(book, i).First) == upperName) return i;
  }
  return -1;
}

// Removes every entry after the first with this (upper-cased) name.
void RemoveNamed(TCollection& book, const std::string& upperName) {
  for (int32_t i = book.Count() - 1; i >= 1; --i) {
    if (UpStr(EntryAt(book, i).First) == upperName) book.AtFree(i);
  }
}

}  // namespace

std::unique_ptr<TCollection> NewAddressBook() {
  return std::make_unique<SetupObjectList>(kAddressBookLimit, kAddressBookDelta, IsStringPair);
}

TCollection& AddressBook() { return *State().entries; }

std::vector<uint8_t> EncodeAddressBook(const TCollection& book) {
  RegisterSetupStreamTypes();
  TMemoryStream s;
  book.Store(s);
  return s.Bytes();
}

// Read item by item, not through the collection's own loader: a count that the file
// cannot hold still gives every entry that is there.
bool DecodeAddressBook(const std::vector<uint8_t>& bytes, TCollection& book) {
  RegisterSetupStreamTypes();
  TMemoryStream s(bytes);
  const int64_t count = s.ReadI32();
  (void)s.ReadI32();  // the stored capacity and growth: a loaded book takes its own
  (void)s.ReadI32();
  int64_t read = 0;
  while (s.ok() && read < count && s.GetPos() < s.GetSize()) {
    std::unique_ptr<TObject> item(s.Get());
    if (!s.ok() || item == nullptr || !IsStringPair(item.get())) break;
    if (book.Insert(item.get()) < 0) break;
    (void)item.release();
    ++read;
  }
  return s.ok() && read == count && s.GetPos() == s.GetSize();
}

AddressBookLoadResult LoadAddressBook(const std::string& homeDir) {
  BookState& state = State();
  std::vector<uint8_t> bytes;
  const int e = ReadWholeFile(BookFileName(homeDir), bytes, kMaxAddressBookSize);
  std::unique_ptr<TCollection> read = NewAddressBook();
  const bool whole = e == kDosOk && DecodeAddressBook(bytes, *read);
  if (read->Count() == 0) {
    read->Insert(new StringPair(std::string(kBuiltInBookName), std::string(kBuiltInBookAddress)));
  }
  state.entries = std::move(read);
  state.backupPending = e != kFileMissing && !whole;
  if (e == kFileMissing) return AddressBookLoadResult::kMissing;
  return whole ? AddressBookLoadResult::kLoaded : AddressBookLoadResult::kDamaged;
}

AddressBookLoadResult LoadAddressBook() { return LoadAddressBook(HomeDir); }

int SaveAddressBook(const std::string& homeDir) {
  BookState& state = State();
  const std::string name = BookFileName(homeDir);
  const std::vector<uint8_t> bytes = EncodeAddressBook(*state.entries);
  if (state.backupPending) {
    if (int e = MoveToBackup(name)) return e;
    state.backupPending = false;
  }
  return WriteFileAtomically(
      name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int SaveAddressBook() { return SaveAddressBook(HomeDir); }

void AddToAddressBook(std::string_view name, const FidoAddr& address) {
  // A message without a name (an empty area, a blank field) gives no one to list.
  if (name.find_first_not_of(' ') == std::string_view::npos) return;
  TCollection& book = AddressBook();
  const std::string upper = UpStr(name);
  if (book.Count() > 0 && UpStr(EntryAt(book, 0).First) == upper) return;
  std::string text;
  if (address.zone != 0) {
    text = AddrToStr(address);
  } else {
    const int32_t known = FindNamed(book, upper);
    if (known < 0) return;
    text = EntryAt(book, known).Second;
  }
  RemoveNamed(book, upper);
  book.AtInsert(book.Count() > 0 ? 1 : 0, new StringPair(std::string(name), std::move(text)));
}

void InstallAddressBookHooks(ReportLine report) {
  AddressBookHooks hooks;
  hooks.Load = [] { (void)LoadAddressBook(); };
  hooks.Save = [report = std::move(report)] {
    if (int e = SaveAddressBook(); e != kDosOk && report) {
      report(std::string(kAddressBookFileName) + ": " + DosErrorText(e));
    }
  };
  (void)SetAddressBookHooks(std::move(hooks));
}

}  // namespace velmora
