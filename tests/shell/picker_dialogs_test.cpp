// The picker dialogs on the headless driver: the area picker in multi and single mode
// (typing, Space, Enter, a double click, Esc), the check list and areafix pickers, and
// CheckPickDialog stored and loaded back, ended by Enter with cmOK.
#include "shell/picker_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_ui/widget_testutil.h"
#include "tv/base/stream.h"
#include "tv/button.h"
#include "tv/commands.h"
#include "tv/inputline.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::TypeText;
using testing::WidgetApp;

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tag : {"NETMAIL", "DEMO.JAM", "DEMO.MSG", "DEMO.ASCII"}) {
      auto a = std::make_unique<AreaItem>();
      a->Tag = tag;
      areas.Append(std::move(a));
    }
    list = AreaPickCollection(areas);
  }
  void Key(uint16_t code) { h.driver->PushKey(code); }

  BuiltResources resources;
  WidgetApp h;
  AreaList areas;
  std::unique_ptr<TNonOwningCollection> list;
};

TEST_F(PickerTest, TheAreaPickerHasItsLayout) {
  AreaPickerDialog d(true);
  EXPECT_EQ(d.size.x, 41);
  EXPECT_EQ(d.size.y, 15);
  EXPECT_NE(d.options & ofCentered, 0);
  EXPECT_EQ(d.title, LangStr(lngAreaPickerTitle));
  EXPECT_EQ(d.List()->origin.x, 3);
  EXPECT_EQ(d.List()->origin.y, 3);
  EXPECT_EQ(d.List()->size.x, 35);
  EXPECT_EQ(d.List()->size.y, 9);
  EXPECT_EQ(d.MultiSelect, 1);
  EXPECT_EQ(d.DataSize(), sizeof(TListBoxRec));
  EXPECT_EQ(AreafixPickerDialog("t", "l").helpCtx, kAreafixPickerHelp);
}

TEST_F(PickerTest, MultiSelectMarksAreasTypedAndSpacedAndEnterEndsIt) {
  TypeText(*h.driver, "de");  // DEMO.JAM, the first tag holding DE earliest
  Key(kbDown);                // DEMO.MSG
  Key(kbSpace);               // marked, on to DEMO.ASCII
  Key(kbSpace);               // marked; the last row keeps the focus
  Key(kbEnter);
  EXPECT_EQ(PickArea(*list, 0, true), 3);
  std::vector<int> marked;
  for (int i = 0; i < areas.Count(); ++i) marked.push_back(areas.At(i).Selected);
  EXPECT_EQ(marked, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_TRUE(h.driver->EverShowed(LangStr(lngAreaPickerTitle)));
}

TEST_F(PickerTest, SingleSelectEndsOnEnterOrADoubleClickAndEscCancels) {
  TypeText(*h.driver, "ascii");
  Key(kbEnter);
  EXPECT_EQ(PickArea(*list, 0, false), 3);
  Key(kbEsc);
  EXPECT_EQ(PickArea(*list, 1, false), -1);
  // Centred on 80x25: the dialog at (19, 5), the list's first row at (22, 8).
  h.driver->PushMouse(evMouseDown, {24, 10}, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, {24, 10});
  EXPECT_EQ(PickArea(*list, 0, false), 2);
  for (int i = 0; i < areas.Count(); ++i) EXPECT_EQ(areas.At(i).Selected, 0) << i;
}

TEST_F(PickerTest, TheCheckListAndTheAreafixPickerTakeSpace) {
  TCollection files(4, 4);
  files.Insert(new CheckItem("a.zip"));
  files.Insert(new CheckItem("b.zip"));
  Key(kbDown);
  Key(kbSpace);
  Key(kbEnter);
  EXPECT_EQ(RunPicker(new CheckListDialog("Files", "~F~iles"), files, 0), 1);
  EXPECT_EQ(static_cast<CheckItem*>(files.At(0))->Checked, 0);
  EXPECT_EQ(static_cast<CheckItem*>(files.At(1))->Checked, 1);

  TCollection entries(4, 4);
  entries.Insert(new AreafixItem("ru.linux", 0, 0));
  entries.Insert(new AreafixItem("RU.GENERAL", 0, 1));
  Key(kbSpace);
  Key(kbUp);
  Key(kbGrayPlus);
  Key(kbGrayPlus);
  TypeText(*h.driver, "gen");
  Key(kbSpace);
  Key(kbEnter);
  EXPECT_EQ(RunPicker(new AreafixPickerDialog("Areafix", "~A~reas"), entries, 0), 1);
  const auto* linux = static_cast<AreafixItem*>(entries.At(0));
  const auto* general = static_cast<AreafixItem*>(entries.At(1));
  EXPECT_EQ(linux->State, 2);
  EXPECT_EQ(linux->RescanCount, 20);
  EXPECT_EQ(general->State, 3);
}

// A dialog with an input line focused and a default button that is not OK.
template <class D>
D* FormDialog() {
  auto* d = new D(TRect(10, 5, 50, 15), "Pick");
  d->Insert(new TButton(TRect(20, 6, 30, 8), "~Y~es", cmYes, bfDefault));
  auto* line = new TInputLine(TRect(3, 2, 30, 3), 20);
  d->Insert(line);
  line->Select();
  return d;
}

TEST_F(PickerTest, CheckPickDialogIsStoredAsType2155AndEnterEndsItWithOk) {
  RegisterCheckPickDialogType();
  std::unique_ptr<CheckPickDialog> d(FormDialog<CheckPickDialog>());
  TMemoryStream out;
  out.Put(d.get());
  const std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_GE(bytes.size(), 4u);
  // 2155 = 086Bh, little-endian.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{0x6B, 0x08, 0x00, 0x00}));
  TMemoryStream in(bytes);
  std::unique_ptr<TObject> loaded(in.Get<TObject>());
  ASSERT_EQ(in.Status(), stOk);
  auto* back = dynamic_cast<CheckPickDialog*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->title, "Pick");
  TypeText(*h.driver, "x");
  Key(kbEnter);
  EXPECT_EQ(TProgram::application->ExecView(back), cmOK);
  // The library's dialog gives Enter to its default button instead.
  std::unique_ptr<TDialog> plain(FormDialog<TDialog>());
  Key(kbEnter);
  EXPECT_EQ(TProgram::application->ExecView(plain.get()), cmYes);
}

}  // namespace
}  // namespace velmora
