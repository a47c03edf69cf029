// The address book's pick dialog, headless: rows of book entries and robot names, Delete
// that never takes the first entry, OK on the focused one.
#include "nodelist/browser/address_book_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_ui/widget_testutil.h"
#include "nodelist/address_book.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "tv/keys.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::WidgetApp;

// Alt+D, the Delete button's hot key.
constexpr uint16_t kAltD = 0x2000;

TEST(AddressBookRows, NamesLeftAndAddressesEndingInColumn41) {
  EXPECT_EQ(BookRowText(std::string(20, 'n'), "2:450/1"),
            std::string(20, 'n') + std::string(14, ' ') + "2:450/1");
  EXPECT_EQ(BookRowText("Ann", "2:5020/1042.12345"),
            "Ann" + std::string(21, ' ') + "2:5020/1042.12345");
  // A name too long for that keeps the whole address after one blank.
  EXPECT_EQ(BookRowText(std::string(36, 'n'), "2:5020/1042.12345"),
            std::string(36, 'n') + " 2:5020/1042.12345");
  RobotName robot("AreaFix", "2:5020/1");
  StringPair pair("Ann", "2:2/2");
  EXPECT_EQ(BookEntryOf(&robot).Name + "|" + BookEntryOf(&robot).Address, "AreaFix|2:5020/1");
  EXPECT_EQ(BookEntryOf(&pair).Name + "|" + BookEntryOf(&pair).Address, "Ann|2:2/2");
}

class AddressBookPick : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = NewAddressBook();
    for (const char* name : {"First", "Ann", "Bob"}) book_->Insert(new StringPair(name, "2:2/2"));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < book_->Count(); ++i) out.push_back(ItemAt<StringPair>(*book_, i).First);
    return out;
  }
  // Runs the dialog on the book focused at `focus` with the keys, then Esc.
  uint16_t Run(int32_t focus, std::vector<uint16_t> keys, TListBoxRec* out = nullptr) {
    AddressBookDialog d;
    TListBoxRec rec{book_.get(), focus};
    d.List()->SetData(&rec);
    size_t turn = 0;
    h_.app->onIdle = [&] {
      if (turn++ == 0) {
        for (uint16_t k : keys) h_.driver->PushKey(k);
      } else {
        h_.driver->PushKey(kbEsc);
      }
    };
    uint16_t result = h_.app->deskTop->ExecView(&d);
    if (out != nullptr) d.List()->GetData(out);
    return result;
  }

  BuiltResources resources_;
  WidgetApp h_;
  std::unique_ptr<TCollection> book_;
};

TEST_F(AddressBookPick, DeleteTakesTheFocusedEntryButNeverTheFirst) {
  struct Case {
    int32_t focus;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {0, {"First", "Ann", "Bob"}},
      {1, {"First", "Bob"}},
      {2, {"First", "Ann"}},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.focus, {kAltD}), cmCancel);
    EXPECT_EQ(Names(), c.after) << c.focus;
  }
}

TEST_F(AddressBookPick, EnterPicksTheFocusedEntry) {
  TListBoxRec rec{};
  EXPECT_EQ(Run(0, {kbDown, kbDown, kbEnter}, &rec), cmOK);
  EXPECT_EQ(rec.selection, 2);
  EXPECT_TRUE(h_.driver->EverShowed("Bob" + std::string(33, ' ') + "2:2/2"));
}

}  // namespace
}  // namespace velmora
