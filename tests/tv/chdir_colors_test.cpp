// The change-directory dialog on a scratch tree (the tree rows, Chdir, an invalid name
// refused with a message, OK making the directory current) and the colour dialog
// (groups, items, the selectors editing the palette entry, its data record).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/paths.h"
#include "tv/chdirdialog.h"
#include "tv/colordialog.h"
#include "tv/dialog_testutil.h"
#include "tv/stream_testutil.h"

namespace velmora {
namespace {

// Makes the scratch directory current for the test and restores the old one after.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : saved_(CurrentDirectory()) {
    EXPECT_TRUE(ChangeDirectory(dir));
  }
  ~InDirectory() { (void)ChangeDirectory(saved_); }

 private:
  std::string saved_;
};

std::vector<std::string> Rows(TDirListBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Range(); ++i) out.push_back(list->GetText(i, 255));
  return out;
}

TEST(ChDirDialog, TreeShowsAncestorsAndSubdirectoriesAndChdirMovesIntoOne) {
  testing::ScratchDir scratch;
  std::string root = ExpandDirectory(scratch.Path(""));
  ASSERT_EQ(::mkdir((root + "/beta").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((root + "/alpha").c_str(), 0700), 0);
  InDirectory in(root);
  HeadlessApp h;
  std::unique_ptr<TChDirDialog> d(new TChDirDialog(cdNormal, 20));
  EXPECT_EQ(d->dirInput->data, root);
  std::vector<std::string> rows = Rows(d->dirList);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "/");
  size_t depth = std::count(root.begin(), root.end(), '/');
  ASSERT_EQ(rows.size(), depth + 1 + 2);
  std::string childIndent(2 * depth + 2, ' ');
  EXPECT_EQ(rows[depth + 1], childIndent + "\xC3\xC4" "alpha");
  EXPECT_EQ(rows[depth + 2], childIndent + "\xC0\xC4" "beta");
  EXPECT_EQ(d->dirList->cur, static_cast<int>(depth));  // the current directory's row
  EXPECT_EQ(d->dirList->DirectoryAt(depth + 2), root + "/beta");
  // Tab to the tree, go down to beta, press Chdir by its hotkey: the tree and the line
  // now show beta; OK makes it current.
  h.driver->PushKey(kbTab);
  h.driver->PushKey(kbCtrlPgDn);
  h.driver->PushKey(0x2E00);  // Alt+C
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(testing::RunModal(h, d.get()), cmOK);
  EXPECT_EQ(d->dirInput->data, root + "/beta");
  EXPECT_EQ(CurrentDirectory(), root + "/beta");
}

TEST(ChDirDialog, InvalidNameIsReportedAndTheDialogStaysOpen) {
  testing::ScratchDir scratch;
  std::string root = ExpandDirectory(scratch.Path(""));
  ASSERT_EQ(::mkdir((root + "/alpha").c_str(), 0700), 0);
  InDirectory in(root);
  HeadlessApp h;
  std::unique_ptr<TChDirDialog> d(new TChDirDialog(cdNormal, 20));
  for (char c : std::string("nowhere")) h.driver->PushKey(static_cast<uint8_t>(c));
  h.driver->PushKey(kbEnter);  // refused: the message box opens
  h.driver->PushKey(kbEnter);  // its OK button
  h.driver->PushKey(0x1519);   // Ctrl+Y clears the line
  for (char c : std::string("alpha/../alpha")) h.driver->PushKey(static_cast<uint8_t>(c));
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(testing::RunModal(h, d.get()), cmOK);
  EXPECT_EQ(CurrentDirectory(), root + "/alpha");
}

TColorGroups SampleGroups() {
  return {ColorGroup("Desktop", {ColorItem("Color", 1)}),
          ColorGroup("Menus", {ColorItem("Normal", 2), ColorItem("Selected", 3)})};
}

TEST(ColorDialog, SelectorsEditTheFocusedEntryAndTheRecordIsTheCountedPalette) {
  HeadlessApp h;
  std::unique_ptr<TColorDialog> d(new TColorDialog(5, SampleGroups()));
  ASSERT_EQ(d->DataSize(), 6u);
  const uint8_t in[6] = {5, 0x71, 0x70, 0x20, 0x1E, 0x4F};
  d->SetData(in);
  h.app->deskTop->Insert(d.get());
  EXPECT_EQ(d->display->color, &d->palette[1]);
  EXPECT_EQ(d->forSel->color, 0x1);  // the selectors follow the entry 71h
  EXPECT_EQ(d->bakSel->color, 0x7);
  struct Step { TView* focus; uint16_t key; };
  const std::vector<Step> steps = {
      {d->groups, kbDown},    // Menus: its first item, entry 2 (70h)
      {d->itemList, kbDown},  // Selected: entry 3 (20h)
      {d->forSel, kbRight},   // foreground 0 -> 1: 21h
      {d->forSel, kbDown},    // 1 -> 5: 25h
      {d->bakSel, kbLeft},    // background 2 -> 1: 15h
  };
  for (const Step& st : steps) {
    st.focus->Focus();
    TEvent e = TEvent::Key(st.key);
    d->HandleEvent(e);
  }
  EXPECT_EQ(d->display->color, &d->palette[3]);
  uint8_t out[6];
  d->GetData(out);
  const uint8_t expected[6] = {5, 0x71, 0x70, 0x15, 0x1E, 0x4F};
  EXPECT_EQ(std::memcmp(out, expected, 6), 0);
  // Back in Desktop the item list shows its one item again.
  d->groups->Focus();
  TEvent up = TEvent::Key(kbUp);
  d->HandleEvent(up);
  EXPECT_EQ(d->itemList->Range(), 1);
  EXPECT_EQ(d->display->color, &d->palette[1]);
  // Menus remembers that Selected was its focused item.
  EXPECT_EQ(d->groups->GetGroupIndex(1), 1);
  h.app->deskTop->Remove(d.get());
}

TEST(ColorDialog, MonochromeScreenShowsTheMonoSelectorInstead) {
  TProgram::appPalette = apMonochrome;
  std::unique_ptr<TColorDialog> d(new TColorDialog(5, SampleGroups()));
  TProgram::appPalette = apColor;
  EXPECT_FALSE(d->forSel->GetState(sfVisible));
  EXPECT_FALSE(d->bakLabel->GetState(sfVisible));
  EXPECT_TRUE(d->monoSel->GetState(sfVisible));
  const uint8_t in[6] = {5, 0x07, 0x0F, 0x01, 0x70, 0x07};
  d->SetData(in);
  // Pressing Inverse sets the entry to 70h.
  d->monoSel->Press(3);
  uint8_t out[6];
  d->GetData(out);
  EXPECT_EQ(out[1], 0x70);
}

}  // namespace
}  // namespace velmora
