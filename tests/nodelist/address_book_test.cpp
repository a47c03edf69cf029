// The address book: address.lst against bytes written by hand from the stored layout of a
// collection, the add rules, damaged files and failed saves that lose nothing, and the
// setup file's hooks.
#include "nodelist/address_book.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/run_dirs.h"
#include "platform/fault_io.h"
#include "platform/file_io.h"
#include "setup/setup_bytes_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"

namespace velmora {
namespace {

using testutil::Bytes;
using testutil::Cat;
using testutil::Counted;
using testutil::Le32;
using testutil::ReadFileBytes;
using testutil::Str;
using testutil::WriteFileBytes;

using Entry = std::pair<std::string, std::string>;
using Entries = std::vector<Entry>;

// One stored item: type 157, then the name and the address as counted strings.
std::vector<uint8_t> Item(std::string_view name, std::string_view address) {
  // Nothing pads or ends the strings: each is one length byte and its characters, so "Bob" with
  // "1:1/1" takes 4 + 4 + 6 = 14 bytes.
  return Cat({Le32(157), Counted(name), Counted(address)});
}

// A stored book: Count, Limit, Delta, the items.
std::vector<uint8_t> BookBytes(uint32_t count, const std::vector<uint8_t>& items) {
  // The count is written as given and not compared with the items, so a test can promise more
  // items than follow. Limit and Delta stay at 10 in every book built here.
  return Cat({Le32(count), Le32(10), Le32(10), items});
}

// Copies the strings out in book order, so the result stays valid after the book is emptied or
// loaded again.
Entries Listed() {
  Entries out;
  const TCollection& book = AddressBook();
  for (int32_t i = 0; i < book.Count(); ++i) {
    const StringPair& e = ItemAt<StringPair>(book, i);
    out.emplace_back(e.First, e.Second);
  }
  return out;
}

// Replaces the contents of the one book that AddressBook() hands out. Order matters: the first
// entry given becomes the one that AddToAddressBook leaves in place.
void SetBook(const Entries& entries) {
  TCollection& book = AddressBook();
  book.FreeAll();
  for (const auto& [name, address] : entries) book.Insert(new StringPair(name, address));
}

// The scratch directory belongs to one test, but the book in memory is shared, so a test has to
// set or load it before looking at it.
class AddressBookFile : public ::testing::Test {
 protected:
  // The report callback of the hooks test refers to a local vector of that test, so the hooks must
  // not stay installed once it ends.
  void TearDown() override { (void)SetAddressBookHooks({}); }

  std::string home() const { return dir_.path() + "/"; }
  std::string book() const { return dir_ / "address.lst"; }
  // Sorted because a directory is listed in no fixed order. Comparing the whole list also shows a
  // leftover temporary file or an unexpected backup.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  testutil::ScratchDir dir_;
};

// What the book holds after a load that found no complete item, be the file missing, empty,
// unreadable or cut in its header.
const Entry kBuiltIn{std::string(kBuiltInBookName), std::string(kBuiltInBookAddress)};

TEST_F(AddressBookFile, SavedBytesAreTheStoredCollectionLayout) {
  SetBook({{"Bob Smith", "2:5020/1"}, {"Ann Lee", "2:5020/1042.12345"}});
  ASSERT_EQ(SaveAddressBook(home()), 0);
  // Count 2, Limit 10, Delta 10; then 9D 00 00 00, "Bob Smith", "2:5020/1", and so on.
  const std::vector<uint8_t> want = Bytes(
      "02 00 00 00  0A 00 00 00  0A 00 00 00"
      "  9D 00 00 00  09 42 6F 62 20 53 6D 69 74 68  08 32 3A 35 30 32 30 2F 31"
      "  9D 00 00 00  07 41 6E 6E 20 4C 65 65"
      "  11 32 3A 35 30 32 30 2F 31 30 34 32 2E 31 32 33 34 35");
  EXPECT_EQ(ReadFileBytes(book()), want);

  // Emptied first, so that the entries compared below can only come from the file.
  SetBook({});
  EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kLoaded);
  EXPECT_EQ(Listed(), (Entries{{"Bob Smith", "2:5020/1"}, {"Ann Lee", "2:5020/1042.12345"}}));
  EXPECT_EQ(Names(), std::vector<std::string>{"address.lst"});
}

TEST_F(AddressBookFile, MissingOrEmptyFileGivesTheBuiltInEntry) {
  EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kMissing);
  EXPECT_EQ(Listed(), Entries{kBuiltIn});

  // A count of 0 is a well-formed file: the result is kLoaded, yet the book still gets its one
  // entry.
  WriteFileBytes(book(), BookBytes(0, {}));
  EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kLoaded);
  EXPECT_EQ(Listed(), Entries{kBuiltIn});
}

// The first entry keeps its place, and a known name is moved to the second. For Bob, Carl, "ann
// lee" 2:450/1, adding "Ann Lee" 2:5020/77 gives Bob, Ann Lee 2:5020/77, Carl: the new spelling
// and address replace the old. A name that matches the first entry changes nothing, not even its
// address.
TEST(AddressBookAdd, KeepsEachPersonOnceRightAfterTheFirstEntry) {
  // Point 0 is left out of the stored text, giving "2:5020/77"; the case with point 3 gives
  // "2:450/1.3".
  const FidoAddr msg{2, 5020, 77, 0};
  const FidoAddr unknown{};  // an echomail recipient: zone 0
  struct Case {
    const char* what;
    Entries before;
    std::string name;
    FidoAddr address;
    Entries after;
  };
  // In the CP866 case the two spellings differ by 20h in each byte, so folding only ASCII letters
  // would store the person twice.
  const std::vector<Case> cases = {
      {"first entry in other case", {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}}, "BOB", msg,
       {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}}},
      {"moved up with the new address",
       {{"Bob", "1:1/1"}, {"Ann Lee", "2:450/1"}, {"Carl", "2:2/2"}}, "Ann Lee", msg,
       {{"Bob", "1:1/1"}, {"Ann Lee", "2:5020/77"}, {"Carl", "2:2/2"}}},
      {"moved up from the end", {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}, {"ann lee", "2:450/1"}},
       "Ann Lee", msg, {{"Bob", "1:1/1"}, {"Ann Lee", "2:5020/77"}, {"Carl", "2:2/2"}}},
      {"added to a book of one", {{"Bob", "1:1/1"}}, "Dan", FidoAddr{2, 450, 1, 3},
       {{"Bob", "1:1/1"}, {"Dan", "2:450/1.3"}}},
      {"zone 0 keeps the known address",
       {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}, {"Ann Lee", "2:450/1"}}, "ANN LEE", unknown,
       {{"Bob", "1:1/1"}, {"ANN LEE", "2:450/1"}, {"Carl", "2:2/2"}}},
      {"zone 0 adds no one new", {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}}, "Ann Lee", unknown,
       {{"Bob", "1:1/1"}, {"Carl", "2:2/2"}}},
      {"zone 0 keeps an entry without an address", {{"Bob", "1:1/1"}, {"Carl", ""}}, "Carl",
       unknown, {{"Bob", "1:1/1"}, {"Carl", ""}}},
      {"no name adds no one", {{"Bob", "1:1/1"}}, "  ", msg, {{"Bob", "1:1/1"}}},
      {"Cyrillic names fold by CP866", {{"Bob", "1:1/1"}, {"\xA8\xA2\xA0\xAD", "2:2/2"}},
       "\x88\x82\x80\x8D", msg, {{"Bob", "1:1/1"}, {"\x88\x82\x80\x8D", "2:5020/77"}}},
  };
  for (const Case& c : cases) {
    SetBook(c.before);
    AddToAddressBook(c.name, c.address);
    EXPECT_EQ(Listed(), c.after) << c.what;
  }
}

TEST_F(AddressBookFile, DamagedFilesGiveWhatWasReadAndAreKeptBeforeTheSave) {
  const std::vector<uint8_t> two = Cat({Item("Bob", "1:1/1"), Item("Ann", "2:2/2")});
  const std::vector<uint8_t> whole = BookBytes(2, two);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Entries read;
  };
  // Reading stops at the first item that is incomplete or of another type, and the items before it
  // are kept. Cutting 3 bytes leaves two of the five characters of Ann's address, so only Bob
  // remains. A stray byte at the end costs no entry but still counts as damage.
  const std::vector<Case> cases = {
      {"cut in the second item", std::vector<uint8_t>(whole.begin(), whole.end() - 3),
       {{"Bob", "1:1/1"}}},
      {"a count the file cannot hold", BookBytes(0x7FFFFFFF, two),
       {{"Bob", "1:1/1"}, {"Ann", "2:2/2"}}},
      {"an item of type 155",
       BookBytes(2, Cat({Item("Bob", "1:1/1"), Le32(155), Counted("AreaFix"), Counted("2:2/2"),
                         Bytes("00 00")})),
       {{"Bob", "1:1/1"}}},
      {"cut in the header", Bytes("02 00 00"), {kBuiltIn}},
      {"bytes after the last item", Cat({whole, Bytes("FF")}),
       {{"Bob", "1:1/1"}, {"Ann", "2:2/2"}}},
  };
  for (const Case& c : cases) {
    // Each case starts in an empty directory; a backup left by the previous one would change the
    // name the next backup gets.
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directory(dir_.path());
    WriteFileBytes(book(), c.bytes);
    WriteFileBytes(book() + ".bak", Bytes("AA"));  // an older backup is never replaced
    EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kDamaged) << c.what;
    EXPECT_EQ(Listed(), c.read) << c.what;
    EXPECT_EQ(ReadFileBytes(book()), c.bytes) << c.what << ": a load writes nothing";

    // Makes the book differ from the damaged file, so the save has something new to write.
    AddToAddressBook("Dan", FidoAddr{2, 3, 4, 0});
    ASSERT_EQ(SaveAddressBook(home()), 0) << c.what;
    EXPECT_EQ(ReadFileBytes(book() + ".bak1"), c.bytes) << c.what;
    EXPECT_EQ(ReadFileBytes(book() + ".bak"), Bytes("AA")) << c.what;
    // The first save has already put the damaged file aside. If that were not remembered, this one
    // would back up a good file and add a fourth name to the list below.
    ASSERT_EQ(SaveAddressBook(home()), 0) << c.what << ": nothing more to keep";
    EXPECT_EQ(Names(), (std::vector<std::string>{"address.lst", "address.lst.bak",
                                                 "address.lst.bak1"}))
        << c.what;
    Entries back = Listed();
    EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kLoaded) << c.what;
    EXPECT_EQ(Listed(), back) << c.what;
  }
}

TEST_F(AddressBookFile, UnreadableFileIsKeptAndAFailedSaveLeavesTheOldFile) {
  const std::vector<uint8_t> old = BookBytes(1, Item("Bob", "1:1/1"));
  WriteFileBytes(book(), old);
  {
    FaultInjectingIo faulty;
    // A read error says nothing about the contents, so the file is treated like a damaged one and
    // must survive the next save.
    faulty.FailCalls(IoOp::kRead, 1, -1, EIO);
    ScopedFileIo use(faulty);
    EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kDamaged);
  }
  EXPECT_EQ(Listed(), Entries{kBuiltIn});
  AddToAddressBook("Dan", FidoAddr{2, 3, 4, 0});
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    // The backup is made before the new file is written, so this failure leaves no address.lst,
    // only the backup. The book in memory keeps Dan for the next attempt.
    EXPECT_NE(SaveAddressBook(home()), 0);
  }
  // The unreadable file went to its backup, the failed write left no file in its place.
  EXPECT_EQ(ReadFileBytes(book() + ".bak"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"address.lst.bak"});
  ASSERT_EQ(SaveAddressBook(home()), 0);
  EXPECT_EQ(LoadAddressBook(home()), AddressBookLoadResult::kLoaded);
  EXPECT_EQ(Listed(), (Entries{kBuiltIn, {"Dan", "2:3/4"}}));

  // A good file and a failed save: the old file stays whole.
  const std::vector<uint8_t> good = ReadFileBytes(book());
  // With Eve only in memory, a save that touched the old file would show in the comparison.
  AddToAddressBook("Eve", FidoAddr{2, 3, 5, 0});
  // Failing at any of these three steps must leave address.lst alone, so the new bytes may not go
  // into it directly.
  for (IoOp op : {IoOp::kWrite, IoOp::kSync, IoOp::kRename}) {
    FaultInjectingIo faulty;
    faulty.FailCalls(op, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    EXPECT_NE(SaveAddressBook(home()), 0);
    EXPECT_EQ(ReadFileBytes(book()), good);
  }
}

TEST_F(AddressBookFile, TheSetupFileLoadsAndSavesTheBookAndAForeignOneKeepsIt) {
  std::vector<std::string> reports;
  InstallAddressBookHooks([&](const std::string& line) { reports.push_back(line); });
  // HomeDir is global, so its old value is put back further down.
  const std::string saved_home = std::exchange(HomeDir, home());
  const std::vector<uint8_t> old = BookBytes(2, Cat({Item("Bob", "1:1/1"), Item("Ann", "2:2/2")}));
  WriteFileBytes(book(), old);
  WriteFileBytes(dir_ / "velmora.cfg", Str("[General]\nnot a setup file\n"));
  const SetupPaths paths{dir_ / "velmora.cfg", home()};
  SetupData setup;
  // The setup file is rejected, but the book beside it is loaded all the same and its file is not
  // rewritten.
  EXPECT_EQ(LoadSetup(setup, paths), SetupLoadResult::kForeign);
  EXPECT_EQ(Listed(), (Entries{{"Bob", "1:1/1"}, {"Ann", "2:2/2"}}));
  EXPECT_EQ(ReadFileBytes(book()), old);

  AddToAddressBook("Dan", FidoAddr{2, 3, 4, 0});
  ASSERT_EQ(SaveSetup(setup, paths), 0);
  // Dan stands second, right after the first entry, and not at the end.
  EXPECT_EQ(ReadFileBytes(book()),
            BookBytes(3, Cat({Item("Bob", "1:1/1"), Item("Dan", "2:3/4"), Item("Ann", "2:2/2")})));
  EXPECT_TRUE(reports.empty());

  {
    // Now the writes fail, and the trouble with the book has to arrive as a single report line.
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    (void)SaveSetup(setup, paths);
  }
  HomeDir = saved_home;
  ASSERT_EQ(reports.size(), 1u);
  // rfind with position 0 tests only whether the line starts with the file name; the rest of the
  // text is left open.
  EXPECT_EQ(reports[0].rfind("address.lst: ", 0), 0u) << reports[0];
}

}  // namespace
}  // namespace velmora
