// Menu records: builders, the deep copy and the key search through nested menus.
#include <gtest/gtest.h>

#include <memory>

#include "tv/menu_testutil.h"

namespace velmora::testing {
namespace {

TEST(MenuRecords, BuildersChainItemsAndDefaultIsTheFirst) {
  std::unique_ptr<TMenu> m(SampleMenu());
  ASSERT_EQ(m->Count(), 3);
  EXPECT_EQ(m->deflt, m->items);
  TMenuItem* file = m->At(0);
  EXPECT_TRUE(file->HasSubMenu());
  // The separator counts as an item: Open, Save, the line and Exit make four, so Exit is at index
  // 3.
  EXPECT_EQ(file->subMenu->Count(), 4);
  EXPECT_TRUE(file->subMenu->At(2)->IsSeparator());
  EXPECT_EQ(file->subMenu->At(0)->param, "F3");
  EXPECT_FALSE(m->At(2)->HasSubMenu());
  EXPECT_EQ(m->IndexOf(m->At(2)), 2);
  EXPECT_EQ(m->At(3), nullptr);
}

TEST(MenuRecords, StepWrapsRoundAndPassesOverSeparators) {
  std::unique_ptr<TMenu> m(SampleMenu());
  const TMenu& file = *m->At(0)->subMenu;  // Open, Save, ---, Exit
  struct Case { int from; bool forwards; int to; };
  // From Save (1) forwards the separator at 2 is passed over, giving Exit (3); from Exit the step
  // wraps to 0. The last two cases start on the separator itself.
  for (Case c : {Case{0, true, 1}, Case{1, true, 3}, Case{3, true, 0}, Case{0, false, 3},
                 Case{3, false, 1}, Case{2, true, 3}, Case{2, false, 1}}) {
    EXPECT_EQ(file.IndexOf(StepMenuItem(file, file.At(c.from), c.forwards)), c.to)
        << c.from << (c.forwards ? " forwards" : " backwards");
  }
  EXPECT_EQ(StepMenuItem(file, nullptr, true), nullptr);
  // A lone item, and a lone item among separators, stay where they are.
  std::unique_ptr<TMenu> one(NewMenu(NewItem("~O~ne", "", kbNoKey, cmTestOpen, 0)));
  EXPECT_EQ(StepMenuItem(*one, one->items, false), one->items);
  // This builds line, item, line, so a step from index 1 must pass both separators and wrap back
  // to the item it left.
  std::unique_ptr<TMenu> lined(NewMenu(NewLine(NewItem("~O~ne", "", kbNoKey, cmTestOpen, 0, NewLine()))));
  EXPECT_EQ(StepMenuItem(*lined, lined->At(1), true), lined->At(1));
}

TEST(MenuRecords, CopyIsDeepAndKeepsTheDefault) {
  std::unique_ptr<TMenu> m(SampleMenu());
  // Both defaults are moved off the first item, since a copy that merely reset them to the first
  // would otherwise pass.
  m->deflt = m->At(1);
  m->At(0)->subMenu->deflt = m->At(0)->subMenu->At(3);
  std::unique_ptr<TMenu> c(CopyMenu(m.get()));
  std::string why;
  // SameMenu compares defaults by index because the copy's pointers differ. It leaves `why` empty
  // when only the defaults disagree.
  EXPECT_TRUE(SameMenu(m.get(), c.get(), &why)) << why;
  EXPECT_EQ(c->deflt, c->At(1));
  EXPECT_EQ(c->At(0)->subMenu->deflt, c->At(0)->subMenu->At(3));
  // Nothing is shared: changing and freeing the original leaves the copy intact.
  EXPECT_NE(c->At(0)->subMenu, m->At(0)->subMenu);
  m->At(0)->subMenu->At(0)->name = "changed";
  m.reset();
  EXPECT_EQ(c->At(0)->subMenu->At(0)->name, "~O~pen");
  EXPECT_EQ(CopyMenu(nullptr), nullptr);
}

TEST(MenuRecords, FindByKeyCodeSearchesSubmenusAndSkipsDisabledItems) {
  std::unique_ptr<TMenu> m(SampleMenu());
  struct Case { uint16_t key; uint16_t command; };
  // Command 0 stands for no match. Save and Help carry kbNoKey themselves, so searching for it
  // must not return either of them.
  for (Case c : {Case{kbF3, cmTestOpen}, Case{kbAltX, cmTestExit}, Case{kbCtrlIns, cmTestCopy},
                 Case{kbF4, 0}, Case{kbNoKey, 0}}) {
    TMenuItem* p = FindMenuKey(m.get(), c.key);
    EXPECT_EQ(p != nullptr ? p->command : 0, c.command) << std::hex << c.key;
  }
  m->At(0)->subMenu->At(0)->disabled = true;
  EXPECT_EQ(FindMenuKey(m.get(), kbF3), nullptr);
}

TEST(MenuRecords, ItemsOfDisabledCommandsStartDisabledAndFollowTheCommandSet) {
  // Commands above 255 are always enabled, so this test needs a lower number.
  constexpr uint16_t cmSwitchable = 200;
  // This must precede NewItem, which sets the item's initial flag from the command set.
  TView::DisableCommand(cmSwitchable);
  std::unique_ptr<TMenu> m(NewMenu(NewItem("~X~", "", kbF5, cmSwitchable, 0)));
  EXPECT_TRUE(m->items->disabled);
  TView::EnableCommand(cmSwitchable);
  EXPECT_TRUE(UpdateMenu(m.get()));
  EXPECT_FALSE(m->items->disabled);
  // UpdateMenu reports whether a flag changed; the call above already enabled the item, so nothing
  // is left to change.
  EXPECT_FALSE(UpdateMenu(m.get()));
}

}  // namespace
}  // namespace velmora::testing
