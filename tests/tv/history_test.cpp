// The history store (newest first, no duplicates per id, a bounded size) and the
// history icon's popup that puts a chosen entry into its input line.
#include <gtest/gtest.h>

#include "tv/dialog_testutil.h"
#include "tv/history.h"

namespace velmora {
namespace {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearHistory(); }
  void TearDown() override { ClearHistory(); }
};

std::vector<std::string> Entries(uint8_t id) {
  std::vector<std::string> out;
  for (int i = 0; i < HistoryCount(id); ++i) out.push_back(HistoryStr(id, i));
  return out;
}

TEST_F(HistoryTest, NewestFirstWithoutRepeatsPerId) {
  HistoryAdd(1, "alpha");
  HistoryAdd(1, "beta");
  HistoryAdd(2, "alpha");
  HistoryAdd(1, "alpha");  // moves to the front
  HistoryAdd(1, "");       // not added
  EXPECT_EQ(Entries(1), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(HistoryStr(1, 5), "");
  EXPECT_EQ(HistoryCount(3), 0);
}

TEST_F(HistoryTest, TheOldestEntriesOfAnyIdGoWhenTheStoreIsFull) {
  std::string big(100, 'x');
  HistoryAdd(7, "old");
  for (int i = 0; i < 12; ++i) HistoryAdd(static_cast<uint8_t>(i % 2), big + std::to_string(i));
  // 12 entries of 102 or 103 bytes exceed 1024: the oldest ones (and "old") are gone.
  EXPECT_EQ(HistoryCount(7), 0);
  size_t used = 0;
  for (int id = 0; id < 2; ++id)
    for (const std::string& s : Entries(static_cast<uint8_t>(id))) used += s.size() + 2;
  EXPECT_LE(used, kHistorySize);
  EXPECT_EQ(HistoryStr(1, 0), big + "11");
}

struct HistoryRig {
  HeadlessApp h;
  TDialog* d;
  TInputLine* line;
  THistory* icon;
  HistoryRig() {
    d = new TDialog(TRect(0, 0, 50, 16), "H");
    line = new TInputLine(TRect(2, 2, 22, 3), 8);
    d->Insert(line);
    icon = new THistory(TRect(22, 2, 25, 3), line, 5);
    d->Insert(icon);
    d->Insert(new TButton(TRect(2, 12, 12, 14), "O~K~", cmOK, bfDefault));
    d->SelectNext(false);
  }
  ~HistoryRig() { delete d; }
};

TEST_F(HistoryTest, DownOpensThePopupOnThePreviousEntryAndEnterTakesIt) {
  HistoryAdd(5, "much too long entry");
  HistoryAdd(5, "second");
  HistoryRig rig;
  rig.line->data = "current";
  rig.h.driver->PushKey(kbDown);   // open: "current", "second", "much too..."; focus on "second"
  rig.h.driver->PushKey(kbDown);   // move to the long one
  rig.h.driver->PushKey(kbEnter);  // take it (cut to the line's 8 characters)
  rig.h.driver->PushKey(kbEsc);
  EXPECT_EQ(testing::RunModal(rig.h, rig.d), cmCancel);
  EXPECT_EQ(rig.line->data, "much too");
  EXPECT_EQ(rig.line->selEnd, 8);  // selected as a whole
  EXPECT_EQ(Entries(5), (std::vector<std::string>{"current", "second", "much too long entry"}));
}

TEST_F(HistoryTest, EscClosesThePopupAndPressingAButtonRecordsTheLine) {
  HistoryRig rig;
  rig.line->data = "kept";
  rig.h.app->deskTop->Insert(rig.d);
  rig.h.app->FlushScreen();
  rig.h.driver->PushClick(testing::At(rig.icon, 1, 0));  // a click opens the popup too
  rig.h.driver->PushKey(kbEsc);
  rig.h.driver->PushKey(0x1E61);  // 'a' typed into the line after the popup
  rig.h.driver->PushKey(kbEnter);
  EXPECT_EQ(testing::RunModal(rig.h, rig.d), cmOK);
  EXPECT_EQ(rig.line->data, "a");  // the popup left the text selected, typing replaced it
  // Opening recorded "kept"; pressing OK recorded "a".
  EXPECT_EQ(Entries(5), (std::vector<std::string>{"a", "kept"}));
}

}  // namespace
}  // namespace velmora
