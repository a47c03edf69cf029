// The progress dialog: the bar for counts in and out of range, the centred status text
// with the "of" word of the language file, and what the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/progress_dialog.h"
#include "core_ui/widget_testutil.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::WidgetApp;

std::string Bar(int done) {
  return std::string(static_cast<size_t>(done), '\xDB') + std::string(static_cast<size_t>(20 - done), '\xB1');
}

TEST(ProgressDialog, TheBarHasTwentyCellsWhateverTheCounts) {
  struct Case { int32_t current, total; int done; };
  const Case cases[] = {
      {5, 20, 5},   {0, 0, 20},   {19, 20, 19},  // the share is cut, not rounded
      {-1, 10, 0},  {30, 20, 20}, {0, 7, 0},     {7, 7, 20},
      {1, 3, 6},    {INT32_MAX, INT32_MAX, 20},  {INT32_MIN, 1, 0}, {5, -10, 0},
  };
  for (const Case& c : cases) {
    std::string bar = ProgressBarText(c.current, c.total);
    EXPECT_EQ(bar.size(), 20u) << c.current << "/" << c.total;
    EXPECT_EQ(bar, Bar(c.done)) << c.current << "/" << c.total;
  }
}

TEST(ProgressDialog, UpdateShowsTheCountsAndTheBar) {
  BuiltResources resources;
  WidgetApp h;
  auto* p = new ProgressDialog("Scanning");
  EXPECT_EQ(p->size.x, 34);
  EXPECT_EQ(p->size.y, 7);
  h.app->deskTop->Insert(p);
  EXPECT_FALSE(Update(p, "Area", 5, 20));
  EXPECT_EQ(p->statusText->text, "\x03" "Area 5 " + OfWord() + " 20");
  EXPECT_EQ(OfWord(), "of");
  h.app->FlushScreen();
  TPoint status = p->statusText->MakeGlobal({0, 0});
  TPoint bar = p->barText->MakeGlobal({0, 0});
  std::string shownStatus, shownBar;
  for (int x = 0; x < 22; ++x) shownStatus += static_cast<char>(h.driver->CharAt(status.x + x, status.y));
  for (int x = 0; x < 20; ++x) shownBar += static_cast<char>(h.driver->CharAt(bar.x + x, bar.y));
  EXPECT_EQ(shownStatus, "     Area 5 of 20     ");  // centred in its 22 cells
  EXPECT_EQ(shownBar, Bar(5));
  EXPECT_FALSE(Update(p, "Area", -3, 10));
  EXPECT_EQ(p->barText->text, Bar(0));
  delete p;
}

}  // namespace
}  // namespace velmora
