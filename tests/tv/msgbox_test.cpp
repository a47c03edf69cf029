// Message boxes: the 40 x 9 layout, titles and buttons by option bits, centring on the
// desktop or the whole screen, the focus with and without option 1000h, the result.
#include <gtest/gtest.h>

#include "tv/dialog_testutil.h"
#include "tv/msgbox.h"

namespace velmora {
namespace {

// A headless driver that keeps the screen as it was when the program first waited for
// input (the box is on it then).
class SnapshotDriver : public THeadlessDriver {
 public:
  bool GetEvent(TEvent& event, int timeoutMs) override {
    if (snapshot.empty()) {
      snapshot = Text();
      cells = Shown();
      if (TView::theTopView != nullptr) boxOwner = TView::theTopView->owner;
    }
    return THeadlessDriver::GetEvent(event, timeoutMs);
  }
  std::string snapshot;
  TScreenBuffer cells;
  TGroup* boxOwner = nullptr;
};

struct SnapshotApp {
  SnapshotApp() {
    auto d = std::make_unique<SnapshotDriver>();
    driver = d.get();
    app = std::make_unique<TApplication>(std::move(d));
  }
  SnapshotDriver* driver;
  std::unique_ptr<TApplication> app;
};

std::vector<TButton*> Buttons(TDialog* d) {
  std::vector<TButton*> out;
  for (TView* v : d->Subviews())
    if (auto* b = dynamic_cast<TButton*>(v)) out.push_back(b);
  return out;
}

TEST(MessageBoxLayout, TextAndButtonsByOptionBits) {
  struct Case {
    uint16_t options;
    std::vector<uint16_t> commands;
    int firstX;
    const char* title;
  };
  const std::vector<Case> cases = {
      {mfConfirmation | mfYesButton | mfNoButton, {cmYes, cmNo}, 9, "Confirm"},
      {mfError | mfOKButton, {cmOK}, 15, "Error"},
      {mfWarning | mfYesNoCancel, {cmYes, cmNo, cmCancel}, 3, "Warning"},
      {mfInformation | mfOKCancel, {cmOK, cmCancel}, 9, "Information"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TDialog> d(MakeMessageBox(TRect(0, 0, 40, 9), "Text", c.options));
    EXPECT_EQ(d->title, c.title);
    auto* text = dynamic_cast<TStaticText*>(d->Subviews()[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetBounds() == TRect(3, 2, 38, 6));
    std::vector<TButton*> buttons = Buttons(d.get());
    ASSERT_EQ(buttons.size(), c.commands.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->command, c.commands[i]);
      int x = c.firstX + 12 * static_cast<int>(i);
      EXPECT_TRUE(buttons[i]->GetBounds() == TRect(x, 6, x + 10, 8)) << c.title << " " << i;
    }
  }
}

TEST(MessageBoxFocus, FirstButtonUnlessOption1000hKeepsTheLastOne) {
  struct Case { uint16_t options; uint16_t enterGives; };
  const std::vector<Case> cases = {
      {mfConfirmation | mfYesButton | mfNoButton, cmYes},
      {mfConfirmation | mfYesButton | mfNoButton | mfFocusLastButton, cmNo},
      {mfYesNoCancel | mfFocusLastButton, cmCancel},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TDialog> d(MakeMessageBox(TRect(0, 0, 40, 9), "?", c.options));
    auto* focusedButton = dynamic_cast<TButton*>(d->current);
    ASSERT_NE(focusedButton, nullptr);
    EXPECT_EQ(focusedButton->command, c.enterGives);
    HeadlessApp h;
    h.driver->PushKey(kbEnter);
    EXPECT_EQ(MessageBox("Quit?", c.options), c.enterGives);
  }
}

TEST(MessageBoxRun, CentredOnTheDesktopWithFormattedTextAndTitle) {
  SnapshotApp h;
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(MessageBox("Delete %d messages from %s?", {12, "NETMAIL"}, mfConfirmation | mfYesButton | mfNoButton),
            cmCancel);
  std::vector<std::string> lines;
  for (size_t p = 0, q; (q = h.driver->snapshot.find('\n', p)) != std::string::npos; p = q + 1)
    lines.push_back(h.driver->snapshot.substr(p, q - p));
  // The desktop is rows 1-23: the box takes rows 8-16, columns 20-59.
  EXPECT_NE(lines[8].find("═ Confirm ═"), std::string::npos) << lines[8];
  EXPECT_NE(lines[10].find("║  Delete 12 messages from NETMAIL?"), std::string::npos) << lines[10];
  EXPECT_NE(lines[16].find("╚══"), std::string::npos);
  EXPECT_EQ(lines[7].find("╔"), std::string::npos);
  EXPECT_NE(lines[14].find("Yes"), std::string::npos);
  // The frame starts at column 20 (counted in characters, not UTF-8 bytes).
  EXPECT_EQ(h.driver->cells.At(20, 16).ch, 0xC8);
  EXPECT_EQ(h.driver->cells.At(59, 16).ch, 0xBC);
  EXPECT_EQ(h.driver->boxOwner, TProgram::deskTop);
}

TEST(MessageBoxRun, InsertInAppCentresOnTheWholeScreenAndCaptionsAreVariables) {
  SnapshotApp h;
  auto saved = MsgBoxButtonCaptions;
  MsgBoxButtonCaptions[2] = "~G~ood";
  h.driver->PushKey(0x2200);  // Alt+G presses the renamed OK button
  EXPECT_EQ(MessageBox("x", mfOKButton | mfInsertInApp), cmOK);
  MsgBoxButtonCaptions = saved;
  EXPECT_NE(h.driver->snapshot.find("Good"), std::string::npos);
  // Centred on the 25 rows of the screen, and run by the application itself.
  EXPECT_EQ(h.driver->cells.At(20, 8).ch, 0xC9);
  EXPECT_EQ(h.driver->boxOwner, TProgram::application);
}

}  // namespace
}  // namespace velmora
