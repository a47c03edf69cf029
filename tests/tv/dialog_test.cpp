// Dialogs driven by keys and mouse on the headless screen: Tab order, hotkeys, Enter
// and Esc, the default button, data records with 32-bit cluster values, disabled
// cluster items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tv/dialog_testutil.h"

namespace velmora {
namespace {

using testing::At;
using testing::MakeSampleDialog;
using testing::RunModal;
using testing::SampleDialog;
using testing::SampleRecord;

TEST(DialogKeys, TabAndShiftTabFollowInsertionOrderSkippingDisabledViews) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  h.app->deskTop->Insert(s.dialog);
  EXPECT_EQ(s.dialog->current, s.name);  // the label and the text are not selectable
  std::vector<TView*> order = {s.options, s.kind, s.ok, s.cancel, s.apply, s.name, s.options};
  for (TView* expected : order) {
    TEvent tab = TEvent::Key(kbTab);
    s.dialog->HandleEvent(tab);
    EXPECT_EQ(s.dialog->current, expected);
  }
  TEvent back = TEvent::Key(kbShiftTab);
  s.dialog->HandleEvent(back);
  EXPECT_EQ(s.dialog->current, s.name);
  // A disabled control is passed over.
  s.options->SetState(sfDisabled, true);
  TEvent tab = TEvent::Key(kbTab);
  s.dialog->HandleEvent(tab);
  EXPECT_EQ(s.dialog->current, s.kind);
}

TEST(DialogKeys, EnterEscAndButtonsEndTheModalRunWithTheirCommand) {
  struct Case {
    const char* what;
    std::vector<TEvent> keys;
    uint16_t result;
  };
  const std::vector<Case> cases = {
      {"Enter presses the default OK", {TEvent::Key(kbEnter)}, cmOK},
      {"Esc cancels", {TEvent::Key(kbEsc)}, cmCancel},
      {"Alt+K presses OK by its hotkey", {TEvent::Key(kbAltA + 0x0700)}, cmOK},  // Alt+K 2500h
      {"Tab to Cancel, Space presses it",
       {TEvent::Key(kbTab), TEvent::Key(kbTab), TEvent::Key(kbTab), TEvent::Key(kbTab),
        TEvent::Key(kbSpace)},
       cmCancel},
      {"a focused normal button takes the default role from OK",
       {TEvent::Key(kbShiftTab), TEvent::Key(kbShiftTab), TEvent::Key(kbEnter)}, cmCancel},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    SampleDialog s = MakeSampleDialog();
    for (const TEvent& e : c.keys) h.driver->PushEvent(e);
    EXPECT_EQ(RunModal(h, s.dialog), c.result) << c.what;
    delete s.dialog;
  }
}

TEST(DialogKeys, TypedHotkeyLetterCountsOnlyOutsideTheInputLine) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  // "k" typed in the name line is text; after Tab to the check boxes it presses OK.
  h.driver->PushKey(0x256B);  // k
  h.driver->PushKey(kbTab);
  h.driver->PushKey(0x256B);
  EXPECT_EQ(RunModal(h, s.dialog), cmOK);
  EXPECT_EQ(s.name->data, "k");
  delete s.dialog;
}

TEST(DialogKeys, LabelHotkeyAndClickFocusTheLinkedLine) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  h.app->deskTop->Insert(s.dialog);
  s.ok->Focus();
  TEvent altN = TEvent::Key(0x3100);  // Alt+N
  s.dialog->HandleEvent(altN);
  EXPECT_EQ(s.dialog->current, s.name);
  EXPECT_TRUE(s.nameLabel->light);
  s.ok->Focus();
  EXPECT_FALSE(s.nameLabel->light);
  h.driver->PushMouse(evMouseUp, At(s.nameLabel, 2, 0));
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = At(s.nameLabel, 2, 0);
  click.mouse.buttons = mbLeftButton;
  s.dialog->HandleEvent(click);
  EXPECT_EQ(s.dialog->current, s.name);
  // The label's text can be replaced while the dialog runs.
  s.nameLabel->SetText("~F~ull name");
  TEvent altF = TEvent::Key(0x2100);
  s.ok->Focus();
  s.dialog->HandleEvent(altF);
  EXPECT_EQ(s.dialog->current, s.name);
  h.app->FlushScreen();
  EXPECT_NE(h.driver->Line(s.nameLabel->MakeGlobal({0, 0}).y).find(" Full nam"), std::string::npos);
}

TEST(DialogMouse, ClickOnButtonPressesItWithoutMovingTheFocus) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  h.app->deskTop->Insert(s.dialog);
  h.app->FlushScreen();
  std::vector<std::string> log;
  auto* probe = new ProbeView(TRect(0, 0, 1, 1), "probe", &log);
  probe->options = ofPostProcess;
  probe->takeCommand = testing::kCmApply;
  s.dialog->Insert(probe);
  h.driver->PushClick(At(s.apply, 3, 0));
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(RunModal(h, s.dialog), cmCancel);
  EXPECT_EQ(s.dialog->current, s.name);
  EXPECT_NE(std::find(log.begin(), log.end(), "probe:256:300"), log.end());
  delete s.dialog;
}

TEST(DialogMouse, ReleaseOutsideTheButtonDoesNotPressIt) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  h.app->deskTop->Insert(s.dialog);
  h.app->FlushScreen();
  h.driver->PushMouse(evMouseDown, At(s.ok, 3, 0));
  h.driver->PushMouse(evMouseMove, At(s.ok, 3, 5));
  h.driver->PushMouse(evMouseUp, At(s.ok, 3, 5));
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(RunModal(h, s.dialog), cmCancel);
  h.driver->PushClick(At(s.ok, 3, 0));
  EXPECT_EQ(RunModal(h, s.dialog), cmOK);
  delete s.dialog;
}

TEST(DialogData, SetDataAndGetDataCoverTheControlsInInsertionOrder) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  ASSERT_EQ(s.dialog->DataSize(), testing::kSampleRecordSize);
  unsigned char rec[testing::kSampleRecordSize];
  // Full 32-bit values go through unchanged.
  testing::PackSample({"Jane", 0x80000005u, 2}, rec);
  s.dialog->SetData(rec);
  EXPECT_EQ(s.name->data, "Jane");
  EXPECT_EQ(s.options->value, 0x80000005u);
  EXPECT_EQ(s.kind->value, 2u);
  EXPECT_EQ(s.kind->sel, 2);
  // Edit by keys: Space on the focused check box toggles Bold, Down moves the radio.
  h.driver->PushKey(kbEnd);
  h.driver->PushKey(0x1E21);  // '!'
  h.driver->PushKey(kbTab);
  h.driver->PushKey(kbSpace);
  h.driver->PushKey(kbTab);
  h.driver->PushKey(kbDown);  // wraps from Net to Local
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(RunModal(h, s.dialog), cmOK);
  s.dialog->GetData(rec);
  SampleRecord r = testing::UnpackSample(rec);
  EXPECT_EQ(r.name, "Jane!");
  EXPECT_EQ(r.options, 0x80000004u);
  EXPECT_EQ(r.kind, 0u);
  delete s.dialog;
}

TEST(ClusterItems, DisabledItemsAreSkippedByKeysHotkeysAndMouse) {
  HeadlessApp h;
  SampleDialog s = MakeSampleDialog();
  h.app->deskTop->Insert(s.dialog);
  h.app->FlushScreen();
  s.kind->SetButtonState(0x2, false);  // Echo off
  s.kind->Focus();
  struct Step { TEvent key; int sel; uint32_t value; };
  const std::vector<Step> steps = {
      {TEvent::Key(kbDown), 2, 2},             // Local -> (Echo skipped) -> Net
      {TEvent::Key(kbUp), 0, 0},               // Net -> (Echo skipped) -> Local
      {TEvent::Key(0x1200), 0, 0},             // Alt+E: the disabled Echo is not chosen
      {TEvent::Key(0x1474), 2, 2},             // "t" typed in the focused cluster: Net
  };
  for (const Step& st : steps) {
    TEvent e = st.key;
    s.dialog->HandleEvent(e);
    EXPECT_EQ(s.kind->sel, st.sel);
    EXPECT_EQ(s.kind->value, st.value);
  }
  // A click on the disabled item changes nothing.
  h.driver->PushMouse(evMouseUp, At(s.kind, 6, 1));
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = At(s.kind, 6, 1);
  s.dialog->HandleEvent(click);
  EXPECT_EQ(s.kind->value, 2u);
  // The disabled item is drawn in the cluster's disabled colour.
  h.app->FlushScreen();
  TPoint echo = At(s.kind, 6, 1);
  EXPECT_EQ(h.driver->AttrAt(echo.x, echo.y), s.kind->GetColor(5));
  EXPECT_NE(s.kind->GetColor(5), s.kind->GetColor(1));
  // With every item disabled the cluster cannot be selected.
  s.options->SetButtonState(0x7, false);
  EXPECT_FALSE(s.options->options & ofSelectable);
  s.options->SetButtonState(0x1, true);
  EXPECT_TRUE(s.options->options & ofSelectable);
}

TEST(ClusterDrawing, ColumnsMarksAndCursor) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 50, 8), "C");
  auto* boxes = new TCheckBoxes(TRect(1, 1, 40, 3), {"~O~ne", "Two", "Three", "Four", "Five"});
  d->Insert(boxes);
  h.app->deskTop->Insert(d);
  boxes->value = 0x5;  // One and Three
  boxes->DrawView();
  h.app->FlushScreen();
  int y = boxes->MakeGlobal({0, 0}).y;
  // Two rows: column 0 holds One/Two, column 1 Three/Four, column 2 Five.
  std::string row0 = h.driver->Line(y);
  std::string row1 = h.driver->Line(y + 1);
  EXPECT_NE(row0.find("║ [X] One  [X] Three  [ ] Five "), std::string::npos) << row0;
  EXPECT_NE(row1.find("║ [ ] Two  [ ] Four   "), std::string::npos) << row1;
  // The cursor stands on the mark of the selected item.
  boxes->Focus();
  boxes->sel = 3;
  boxes->DrawView();
  EXPECT_EQ(boxes->cursor.x, 11);
  EXPECT_EQ(boxes->cursor.y, 1);
}

}  // namespace
}  // namespace velmora
