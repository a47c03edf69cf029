// The pickers' lists, fed events directly: type-ahead over mixed-case tags, Space in
// the single and multi-select area list and in the check list, and the areafix rows
// with their rescan steps.
#include "setup/dialogs/picker_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tv/commands.h"
#include "tv/keys.h"

namespace velmora {
namespace {

// A typed character with the scan code a keyboard gives it (0 is fine for the lists).
TEvent CharEvent(char c) { return TEvent::Key(static_cast<uint8_t>(c)); }

class AreaRows {
 public:
  explicit AreaRows(const std::vector<std::string>& tags) : list_(16, 16) {
    for (const std::string& tag : tags) {
      auto a = std::make_unique<AreaItem>();
      a->Tag = tag;
      list_.Insert(a.get());
      areas_.push_back(std::move(a));
    }
  }
  TNonOwningCollection& List() { return list_; }
  AreaItem& At(int i) { return *areas_.at(static_cast<size_t>(i)); }

 private:
  std::vector<std::unique_ptr<AreaItem>> areas_;
  TNonOwningCollection list_;
};

// Feeds one event; true when the list took it.
template <class List>
bool Feed(List& list, TEvent e) {
  list.HandleEvent(e);
  return e.what == evNothing;
}

TEST(AreaPickerListTest, TypeAheadFindsTagsWhateverTheirCase) {
  // "fido.ru" holds R late, "ru.linux" and "RU.GENERAL" at the start; a Cyrillic
  // lower-case tag (при.вет) is found by its upper-case letters.
  AreaRows rows({"NET.MAIL", "fido.ru", "ru.linux", "RU.GENERAL", "\xAF\xE0\xA8.\xA2\xA5\xE2"});
  uint8_t multi = 0;
  AreaPickerList list(TRect(0, 0, 20, 10), nullptr, &multi);
  list.Show(&rows.List());
  list.SetRange(rows.List().Count());
  struct Step {
    char key;
    bool taken;
    int focused;
    const char* text;
  };
  const Step steps[] = {
      {'r', true, 2, "R"},        // R at 0 in ru.linux (first of the ties)
      {'u', true, 2, "RU"},
      {'.', true, 2, "RU."},
      {'g', true, 3, "RU.G"},     // only RU.GENERAL holds it
      {'x', false, 3, "RU.G"},    // no tag holds RU.GX: focus and text stay, key goes on
      {' ', true, 3, ""},         // Space empties the text and marks nothing
      {'m', true, 0, "M"},        // NET.MAIL
      {'\x8F', false, 0, "M"},    // П: no tag holds MП
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Feed(list, CharEvent(s.key)), s.taken) << s.key;
    EXPECT_EQ(list.Focused(), s.focused) << s.key;
    EXPECT_EQ(list.TypeAhead().Text(), s.text) << s.key;
  }
  EXPECT_FALSE(Feed(list, TEvent::Key(kbBack)));  // a control key empties it too
  EXPECT_EQ(list.TypeAhead().Text(), "");
  for (char c : {'\xAF', '\xE0'}) EXPECT_TRUE(Feed(list, CharEvent(c)));  // п р, lower case
  EXPECT_EQ(list.Focused(), 4);
  EXPECT_EQ(list.TypeAhead().Text(), "\x8F\x90");
}

TEST(AreaPickerListTest, TheTypedTextHoldsAtMostTwentyCharacters) {
  const std::string tag = "A.VERY.LONG.AREA.TAG.NAME";
  AreaRows rows({tag});
  uint8_t multi = 0;
  AreaPickerList list(TRect(0, 0, 20, 10), nullptr, &multi);
  list.Show(&rows.List());
  list.SetRange(1);
  for (char c : tag) Feed(list, CharEvent(c));
  EXPECT_EQ(list.TypeAhead().Text(), tag.substr(0, 20));
}

TEST(AreaPickerListTest, SpaceMarksAndMovesDownOnlyInMultiSelectMode) {
  AreaRows rows({"A", "B", "C"});
  uint8_t multi = 0;
  AreaPickerList list(TRect(0, 0, 20, 10), nullptr, &multi);
  list.Show(&rows.List());
  list.SetRange(3);
  Feed(list, CharEvent('b'));
  Feed(list, TEvent::Key(kbSpace));  // single: nothing but the typed text reset
  EXPECT_EQ(rows.At(1).Selected, 0);
  EXPECT_EQ(list.Focused(), 1);
  EXPECT_EQ(list.TypeAhead().Text(), "");
  multi = 1;
  EXPECT_TRUE(Feed(list, TEvent::Key(kbSpace)));
  EXPECT_EQ(rows.At(1).Selected, 1);
  EXPECT_EQ(list.Focused(), 2);
  EXPECT_TRUE(list.IsSelected(1));
  Feed(list, TEvent::Key(kbSpace));  // the last row: marked, the focus stays
  Feed(list, TEvent::Key(kbSpace));  // and unmarked again
  EXPECT_EQ(rows.At(2).Selected, 0);
  EXPECT_EQ(list.Focused(), 2);
}

TEST(CheckListBoxTest, SpaceInvertsTheCheckAndMovesDown) {
  TCollection items(4, 4);
  items.Insert(new CheckItem("a.zip"));
  items.Insert(new CheckItem("b.zip"));
  CheckListBox box(TRect(0, 0, 20, 10), nullptr);
  box.Show(&items);
  box.SetRange(2);
  EXPECT_TRUE(Feed(box, TEvent::Key(kbSpace)));
  EXPECT_EQ(static_cast<CheckItem*>(items.At(0))->Checked, 1);
  EXPECT_EQ(box.Focused(), 1);
  EXPECT_EQ(box.GetText(0, 20), "\xFB" "a.zip");
  EXPECT_TRUE(box.IsSelected(0));
  Feed(box, TEvent::Key(kbSpace));
  Feed(box, TEvent::Key(kbSpace));
  EXPECT_EQ(static_cast<CheckItem*>(items.At(1))->Checked, 0);
  EXPECT_EQ(box.GetText(1, 20), " b.zip");
}

class AreafixListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    items.Insert(new AreafixItem("ru.linux", 0, 0));
    items.Insert(new AreafixItem("RU.GENERAL", 0, 1));
    box.Show(&items);
    box.SetRange(2);
  }
  AreafixItem& At(int i) { return *static_cast<AreafixItem*>(items.At(i)); }
  TCollection items{4, 4};
  AreafixCheckListBox box{TRect(0, 0, 40, 10), nullptr};
};

TEST_F(AreafixListTest, SpaceRequestsAndCancelsAndTheRowsShowIt) {
  Feed(box, TEvent::Key(kbSpace));  // not linked: a request to link
  EXPECT_EQ(At(0).State, 2);
  EXPECT_EQ(box.Focused(), 1);
  Feed(box, TEvent::Key(kbSpace));  // linked: a request to unlink
  EXPECT_EQ(At(1).State, 3);
  EXPECT_EQ(box.GetText(0, 40), "+ru.linux" + std::string(34 - 9, ' '));
  EXPECT_EQ(box.GetText(1, 40), "-RU.GENERAL");
  EXPECT_TRUE(box.IsSelected(0));
  Feed(box, TEvent::Key(kbSpace));  // the last row again: the request cancelled
  EXPECT_EQ(At(1).State, 1);
  EXPECT_EQ(box.GetText(1, 40), "\xFB" "RU.GENERAL");
}

TEST_F(AreafixListTest, TheRescanCountStepsByTenWithinZeroAndTwoHundred) {
  At(0).State = 2;
  for (int expected = 10; expected <= 200; expected += 10) {
    EXPECT_TRUE(Feed(box, TEvent::Key(kbGrayPlus)));
    EXPECT_EQ(At(0).RescanCount, expected);
  }
  Feed(box, TEvent::Key(kbGrayPlus));
  EXPECT_EQ(At(0).RescanCount, 200);
  EXPECT_EQ(box.GetText(0, 40), "+ru.linux" + std::string(25, ' ') + "200");
  for (int expected = 190; expected >= 0; expected -= 10) {
    Feed(box, TEvent::Key(kbGrayMinus));
    EXPECT_EQ(At(0).RescanCount, expected);
  }
  Feed(box, TEvent::Key(kbGrayMinus));
  EXPECT_EQ(At(0).RescanCount, 0);  // never wraps below 0
  // From 5 and from 195 (counts another build may have left): held within the range.
  struct Case {
    uint8_t from;
    uint16_t key;
    uint8_t to;
  };
  const Case cases[] = {{5, kbGrayMinus, 0},   {5, kbGrayPlus, 15},  {195, kbGrayPlus, 200},
                        {195, kbGrayMinus, 185}, {5, '-', 0},         {195, '+' | 0x0D00, 200}};
  for (const Case& c : cases) {
    At(0).RescanCount = c.from;
    EXPECT_TRUE(Feed(box, TEvent::Key(c.key)));
    EXPECT_EQ(At(0).RescanCount, c.to) << int(c.from) << " " << std::hex << c.key;
  }
}

TEST_F(AreafixListTest, OnlyARequestedLinkTakesARescanCount) {
  box.FocusItemNum(1);  // linked, not requested
  EXPECT_FALSE(Feed(box, TEvent::Key(kbGrayPlus)));
  At(1).State = 3;      // linked, unlink requested
  Feed(box, TEvent::Key(kbGrayPlus));
  EXPECT_EQ(At(1).RescanCount, 0);
  // A plain '-' here is a typed character: the tags are searched for it.
  EXPECT_FALSE(Feed(box, CharEvent('-')));
  EXPECT_EQ(box.TypeAhead().Text(), "");
  Feed(box, CharEvent('l'));  // type-ahead over the tags: ru.linux
  EXPECT_EQ(box.Focused(), 0);
  EXPECT_EQ(box.TypeAhead().Text(), "L");
}

}  // namespace
}  // namespace velmora
