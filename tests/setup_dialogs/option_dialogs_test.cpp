// The option dialogs driven by keys on the headless screen: the VGA palette (the
// terminal's colours put back on Cancel, Default shown on the bars), the colours dialog
// and its DN import, the viewer settings with their sub-dialogs, the nodelists and
// character sets (copies until OK; the current directory never changes), the two-list
// chooser, and the editor's settings. Round trips go through SaveSetup and LoadSetup;
// a cancelled dialog leaves velmora.cfg byte for byte.
#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/dac_palette.h"
#include "setup/dialogs/colors_dialog.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/dialogs/editor_setup_dialogs.h"
#include "setup/dialogs/setup_dialog_types.h"
#include "setup/dialogs/two_list_dialog.h"
#include "setup/dialogs/vga_palette_dialog.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "setup/dialogs/xlat_nodelist_dialogs.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "setup_dialogs/setup_dialogs_testutil.h"
#include "tv/control_fit_testutil.h"
#include "tv/program.h"

namespace velmora {
namespace {

using testing::AltKey;

class RecordingDac final : public DacPalette {
 public:
  RecordingDac() : table(StandardTextPalette()) {}
  void SetColor(uint8_t colour, const RgbTriple& rgb) override {
    table[colour] = rgb;
    calls.push_back({colour, rgb});
  }
  RgbTriple GetColor(uint8_t colour) const override { return table[colour]; }
  struct Call {
    uint8_t colour;
    RgbTriple rgb;
  };
  TextPalette table;
  std::vector<Call> calls;
};

std::string Cwd() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

class OptionDialogs : public testing::SetupDialogScene {
 protected:
  void SetUp() override {
    SetupDialogScene::SetUp();
    ASSERT_TRUE(RegisterSetupDialogTypes());
    before_ = SetDacPalette(&dac);
  }
  void TearDown() override { SetDacPalette(before_); }
  // A fresh setup read from the file Save wrote.
  std::unique_ptr<SetupData> Reloaded() {
    auto fresh = std::make_unique<SetupData>();
    (void)LoadSetup(*fresh, Paths());
    return fresh;
  }
  RecordingDac dac;

 private:
  DacPalette* before_ = nullptr;
};

TEST(VgaValueText, TwoColumnsRightAligned) {
  EXPECT_EQ(VgaValueText(0), " 0");
  EXPECT_EQ(VgaValueText(9), " 9");
  EXPECT_EQ(VgaValueText(10), "10");
  EXPECT_EQ(VgaValueText(63), "63");
}

// Colour 1 (blue, 0/0/42): the red bar to 63 reaches the terminal at once; Cancel puts
// the colour back in the setup and on the terminal.
TEST_F(OptionDialogs, TheVgaPaletteDialogShowsAtOnceAndCancelPutsTheColoursBack) {
  const TextPalette saved = s.Record.Palette;
  Key(kbDown);   // "01 Blue"
  Key(kbTab);    // the red bar
  Key(kbEnd);    // 63
  Key(kbEsc);
  EXPECT_EQ(RunVgaPaletteDialog(s.Record), cmCancel);
  EXPECT_EQ(s.Record.Palette, saved);
  bool shown = false;
  for (const auto& c : dac.calls) shown |= c.colour == 1 && c.rgb == RgbTriple{63, 0, 42};
  EXPECT_TRUE(shown);
  EXPECT_EQ(dac.table[1], (RgbTriple{0, 0, 42}));
  EXPECT_TRUE(h.driver->EverShowed("~R~ed") || h.driver->EverShowed("Red           63"));

  Key(kbDown);
  Key(kbTab);
  Key(kbEnd);
  Key(kbEnter);  // the default button
  EXPECT_EQ(RunVgaPaletteDialog(s.Record), cmOK);
  EXPECT_EQ(s.Record.Palette[1], (RgbTriple{63, 0, 42}));
  EXPECT_EQ(dac.table[1], (RgbTriple{63, 0, 42}));
  Save();
  EXPECT_EQ(Reloaded()->Record.Palette[1], (RgbTriple{63, 0, 42}));
}

TEST_F(OptionDialogs, DefaultShowsTheFocusedDefaultAndYellowSamplesInYellow) {
  s.Record.Palette[14] = RgbTriple{1, 2, 3};
  VgaPaletteDialog d(s.Record.Palette);
  d.list->FocusItem(14);
  EXPECT_EQ(d.sample->colour, 0x0E);
  EXPECT_EQ(d.red->value, 1);
  EXPECT_EQ(d.blue->value, 3);
  TEvent e = TEvent::Command(evCommand, setup_commands::kVgaDefault);
  d.HandleEvent(e);
  EXPECT_EQ(e.what, evNothing);  // taken here, never the application's game (100)
  EXPECT_EQ(s.Record.Palette, DefaultVgaPalette());
  EXPECT_EQ(d.red->value, DefaultVgaPalette()[14].Red);
  EXPECT_EQ(d.green->value, DefaultVgaPalette()[14].Green);
  EXPECT_EQ(d.blue->value, DefaultVgaPalette()[14].Blue);
  EXPECT_EQ(dac.table, DefaultVgaPalette());
  TEvent focused = TEvent::Command(evCommand, setup_commands::kColourFocused);
  d.HandleEvent(focused);
  EXPECT_EQ(focused.what, evNothing);
}

TEST_F(OptionDialogs, TheColoursDialogCancelKeepsThePaletteAndOkDerivesTheEntries) {
  const std::string before = Save();
  const std::string palette = s.AppPalette;
  int changed = 0;
  Key(kbEsc);
  EXPECT_EQ(RunColorsDialog(s, [&] { ++changed; }), cmCancel);
  EXPECT_EQ(s.AppPalette, palette);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Save(), before);

  s.AppPalette[33 - 1] = '\x4E';
  Key(AltKey('K'));  // OK (Enter belongs to the focused group list)
  EXPECT_EQ(RunColorsDialog(s, [&] { ++changed; }), cmOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(s.AppPalette[32 - 1], '\x4E');
  for (int k = 13; k <= 18; ++k) EXPECT_EQ(s.AppPalette[k - 1], palette[k - 8]) << k;
  Save();
  EXPECT_EQ(Reloaded()->AppPalette[32 - 1], '\x4E');
}

// A short DN file: an error box, the palette as it was, the colours dialog still open;
// a whole file replaces the palette and closes the dialog.
TEST_F(OptionDialogs, AShortDnFileIsAnErrorAndAWholeOneIsImported) {
  const std::string palette = s.AppPalette;
  testing::PutFile(dir / "short.pal", std::string(255, '\x17'));
  Key(AltKey('P'));
  Type(dir / "short.pal");
  Key(kbEnter);  // the file dialog
  Key(kbEnter);  // the error box
  Key(kbEsc);    // the colours dialog, still open
  EXPECT_EQ(RunColorsDialog(s, nullptr), cmCancel);
  EXPECT_TRUE(h.driver->EverShowed("Cannot open this file"));
  EXPECT_EQ(s.AppPalette, palette);

  std::string whole(256, '\0');
  for (int k = 0; k < 256; ++k) whole[static_cast<size_t>(k)] = static_cast<char>(k);
  testing::PutFile(dir / "whole.pal", whole);
  int changed = 0;
  Key(AltKey('P'));
  Type(dir / "whole.pal");
  Key(kbEnter);
  EXPECT_EQ(RunColorsDialog(s, [&] { ++changed; }), cmCancel);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(static_cast<uint8_t>(s.AppPalette[62 - 1]), 178);
  EXPECT_EQ(static_cast<uint8_t>(s.AppPalette[1 - 1]), static_cast<uint8_t>(palette[0]));
}

// The sub-dialogs' results wait for the viewer dialog's OK.
TEST_F(OptionDialogs, ViewerSettingsAndTheirSubDialogsStoreOnlyOnOk) {
  const std::string before = Save();
  Type("Sysop");
  Key(AltKey('H'));  // echo attributes
  Key(AltKey('C'));  // Crash
  Key(kbEnter);
  Key(kbEsc);
  EXPECT_EQ(RunViewerSetup(s.Record), cmCancel);
  EXPECT_EQ(s.Record.WhoTo, "All");
  EXPECT_EQ(s.Record.DefaultEchoAttr, 0x40u);
  EXPECT_EQ(Save(), before);

  Type("Sysop");
  Key(AltKey('H'));
  Key(AltKey('C'));
  Key(kbEnter);
  Key(AltKey('V'));  // viewer flags: the crosspost text
  Key(AltKey('C'));
  Type("Copy in %s");
  Key(kbEnter);
  Key(kbEnter);
  EXPECT_EQ(RunViewerSetup(s.Record), cmOK);
  Save();
  std::unique_ptr<SetupData> fresh = Reloaded();
  EXPECT_EQ(fresh->Record.WhoTo, "Sysop");
  EXPECT_EQ(fresh->Record.DefaultEchoAttr, 0x42u);
  EXPECT_EQ(fresh->Record.DefaultNetAttr, 0x41u);
  EXPECT_EQ(fresh->Record.CrossPostText, "Copy in %s");
}

TEST(NodelistNames, WhatFollowsTheLastSeparatorIsKept) {
  const struct {
    const char* typed;
    const char* kept;
  } kCases[] = {{"/fido/nl/NODELIST.*", "NODELIST.*"}, {"C:\\FIDO\\NODELIST.*", "NODELIST.*"},
                {"NODELIST.122", "NODELIST.122"},    {"dir/", ""},
                {"a\\b/c", "c"},                     {"", ""}};
  for (const auto& c : kCases) EXPECT_EQ(NodelistNameOf(c.typed), c.kept) << c.typed;
}

// Adding never changes the directory, before, while the dialogs run (the idle hook,
// where idle work resolves relative paths) and after.
TEST_F(OptionDialogs, NodelistsAreSortedWithoutDuplicatesAndTheDirectoryStays) {
  const std::string cwd = Cwd();
  std::vector<std::string> seen;
  std::vector<std::function<void()>> steps;
  for (const char* typed : {"/fido/nl/NODELIST.*", "C:\\FIDO\\NODELIST.*", "dir/", "AGENET.*"}) {
    steps.push_back([this] { Key(AltKey('A')); });
    steps.push_back([this, typed] {  // while the add dialog is open
      Type(typed);
      Key(kbEnter);
    });
  }
  steps.push_back([this] { Key(kbEnter); });
  size_t next = 0;
  h.app->onIdle = [&] {
    seen.push_back(Cwd());
    if (next < steps.size()) steps[next++]();
  };
  s.Lists.NodeLists->FreeAll();
  EXPECT_EQ(RunNodelistSetup(s), cmOK);
  h.app->onIdle = nullptr;
  ASSERT_EQ(s.Lists.NodeLists->Count(), 2);
  EXPECT_EQ(StringAt(*s.Lists.NodeLists, 0), "AGENET.*");
  EXPECT_EQ(StringAt(*s.Lists.NodeLists, 1), "NODELIST.*");
  EXPECT_EQ(Cwd(), cwd);
  EXPECT_GE(seen.size(), steps.size());
  for (const std::string& d : seen) EXPECT_EQ(d, cwd);
  Save();
  EXPECT_EQ(Reloaded()->Lists.NodeLists->Count(), 2);
}

TEST_F(OptionDialogs, EscInTheNodelistDialogKeepsNeitherPathNorList) {
  const std::string before = Save();
  Type("/elsewhere");
  Key(AltKey('A'));
  Type("NODELIST.*");
  Key(kbEnter);
  Key(kbEsc);
  EXPECT_EQ(RunNodelistSetup(s), cmCancel);
  EXPECT_EQ(s.Record.NodePath, "/FIDO/NODELIST");
  EXPECT_EQ(Save(), before);
}

TEST_F(OptionDialogs, XlatCancelKeepsNewAndDeleteOutAndOkStoresAll) {
  s.Lists.XlatCharSets->AtInsert(0, new XlatEntry("koi.xlt", "CP866", "KOI8-R"));
  const std::string before = Save();
  Key(AltKey('N'));
  Type("CP866");
  Key(kbTab);
  Type("LATIN1");
  Key(kbTab);
  Type("lat.xlt");
  Key(kbEnter);
  Key(kbEsc);
  EXPECT_EQ(RunXlatSetup(s), cmCancel);
  EXPECT_EQ(Save(), before);

  Type("/xlt");  // XlatPath
  Key(AltKey('N'));
  Type("CP866");
  Key(kbTab);
  Type("LATIN1");
  Key(kbTab);
  Type("lat.xlt");
  Key(kbEnter);
  Key(kbEnter);
  EXPECT_EQ(RunXlatSetup(s), cmOK);
  Save();
  std::unique_ptr<SetupData> fresh = Reloaded();
  EXPECT_EQ(fresh->Record.XlatPath, "/xlt");
  ASSERT_EQ(fresh->Lists.XlatCharSets->Count(), 2);
  const auto& e = ItemAt<XlatEntry>(*fresh->Lists.XlatCharSets, 1);
  EXPECT_EQ(e.From, "CP866");
  EXPECT_EQ(e.To, "LATIN1");
  EXPECT_EQ(e.File, "lat.xlt");
}

// Entries chosen while the dialog is open are appended; when it closes a sorted list is
// sorted again, so that searching it finds them.
TEST_F(OptionDialogs, TheTwoListChooserLeavesASortedListSorted) {
  std::unique_ptr<TCollection> chosen = NewSortedStringList();
  AppendString(*chosen, "m.ss");
  std::unique_ptr<TCollection> available = NewOrderedStringList();
  for (const char* n : {"z.ss", "a.ss", "m.ss"}) AppendString(*available, n);
  auto* d = new TwoListDialog();
  TwoListRecord rec{{chosen.get(), 0}, {available.get(), 0}, 3, 0};
  d->SetData(&rec);
  d->available->FocusItem(0);
  TEvent choose = TEvent::Command(evCommand, setup_commands::kChooseItem);
  d->HandleEvent(choose);
  d->available->FocusItem(1);
  choose = TEvent::Command(evCommand, setup_commands::kChooseItem);
  d->HandleEvent(choose);
  d->available->FocusItem(2);
  choose = TEvent::Command(evCommand, setup_commands::kChooseItem);
  d->HandleEvent(choose);
  ASSERT_EQ(chosen->Count(), 3);  // m.ss was there already
  EXPECT_EQ(StringAt(*chosen, 1), "z.ss");  // appended while open
  EXPECT_TRUE(d->Valid(cmCancel));
  ASSERT_EQ(chosen->Count(), 3);
  EXPECT_EQ(StringAt(*chosen, 0), "a.ss");
  EXPECT_EQ(StringAt(*chosen, 2), "z.ss");
  std::string* key = NewStr("z.ss");
  int32_t at = -1;
  EXPECT_TRUE(static_cast<TSortedCollection*>(chosen.get())->Search(key, at));
  DisposeStr(key);
  delete d;
}

// The choosers built in code show their whole texts (the nodelist labels stand above
// their lines, wider than the three columns of their place); the saver chooser's hotkeys
// avoid M, which the macro recorder takes before any dialog.
TEST_F(OptionDialogs, TheChoosersShowTheirWholeTextsAndHotKeysThatWork) {
  std::unique_ptr<TCollection> names = NewSortedStringList();
  std::unique_ptr<TCollection> sets = std::make_unique<TCollection>(4, 4);
  std::unique_ptr<TDialog> nodelists = std::make_unique<NodelistSetupDialog>(*names);
  std::unique_ptr<TDialog> xlat = std::make_unique<XlatSetupDialog>(*sets);
  std::unique_ptr<TDialog> savers = std::make_unique<TwoListDialog>();
  EXPECT_EQ(testing::CutControlTexts(*nodelists), std::vector<std::string>{});
  EXPECT_EQ(testing::CutControlTexts(*xlat), std::vector<std::string>{});
  EXPECT_EQ(testing::CutControlTexts(*savers), std::vector<std::string>{});
  EXPECT_EQ(testing::ControlHotKeys(*savers).find('M'), std::string::npos) << testing::ControlHotKeys(*savers);
}

TEST(EditRows, MacroAndCompletionRows) {
  EXPECT_EQ(EditMacroRowText(15360, "Hello"), "15360 \xB3 Hello");
  EXPECT_EQ(EditMacroRowText(7, std::string(30, 'x')), "    7 \xB3 " + std::string(20, 'x'));
  EXPECT_EQ(EditCompletionRowText("btw", "by the way, as I was saying"), "btw          \xB3 by the way, a");
  int v = -1;
  const struct {
    const char* text;
    bool ok;
    int value;
  } kNumbers[] = {{"0", true, 0}, {"5", true, 5}, {"99", true, 99}, {"5m", false, -1},
                  {"ab", false, -1}, {"100", false, -1}, {"", false, -1}, {"-1", false, -1}};
  for (const auto& c : kNumbers) {
    v = -1;
    EXPECT_EQ(ReadSettingNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(OptionDialogs, AMacroKeyIsPressedNotTypedAndDelSparesTheEmptyRow) {
  s.Lists.EditMacros->FreeAll();
  Key(kbEnter);             // the empty last row: a new macro
  Key(kbF2);                // 15360, and on to the text
  Type("Regards");
  Key(kbEnter);
  Key(kbDown);
  Key(kbEnter);
  Key(0x5F00);              // Ctrl+F2: 24320
  Type("Bye");
  Key(kbEnter);
  Key(kbDown);
  Key(kbDel);               // the empty last row: nothing
  Key(kbEsc);
  RunEditMacroSetup(s);
  ASSERT_EQ(s.Lists.EditMacros->Count(), 2);
  EXPECT_EQ(ItemAt<NumberedString>(*s.Lists.EditMacros, 0).Number, 15360);
  EXPECT_EQ(ItemAt<NumberedString>(*s.Lists.EditMacros, 0).Text, "Regards");
  EXPECT_EQ(ItemAt<NumberedString>(*s.Lists.EditMacros, 1).Number, 24320);
  EXPECT_TRUE(h.driver->EverShowed("15360 \xE2\x94\x82 Regards"));  // the screen as UTF-8
  Save();
  EXPECT_EQ(Reloaded()->Lists.EditMacros->Count(), 2);
}

// With ten macros the list scrolls: the entry row stands on the focused row's screen
// row, not at the focused index.
TEST_F(OptionDialogs, TheEntryRowOverAScrolledListStandsOnTheFocusedRow) {
  s.Lists.EditMacros->FreeAll();
  for (int i = 0; i < 10; ++i) s.Lists.EditMacros->AtInsert(i, new NumberedString("m" + std::to_string(i), i));
  EditMacroDialog d(*s.Lists.EditMacros, "Macros");
  int entryRow = -1, listRow = -1;
  h.app->onIdle = [&] {
    for (TView* v : TProgram::application->Subviews())
      if (dynamic_cast<EditEntryDialog*>(v) != nullptr && entryRow < 0) {
        entryRow = v->MakeGlobal(TPoint{0, 0}).y;
        listRow = d.list->MakeGlobal(TPoint{0, d.list->FocusedRow()}).y;
        h.driver->PushKey(kbEsc);  // the entry
        h.driver->PushKey(kbEsc);  // the list dialog
      }
  };
  for (int i = 0; i < 9; ++i) Key(kbDown);
  Key(kbEnter);
  ASSERT_EQ(TProgram::application->ExecView(&d), cmCancel);
  h.app->onIdle = nullptr;
  EXPECT_EQ(d.list->Focused(), 9);
  EXPECT_GT(d.list->TopItem(), 0);
  ASSERT_GE(entryRow, 0);
  EXPECT_EQ(entryRow, listRow);
  EXPECT_EQ(entryRow, d.list->MakeGlobal(TPoint{0, 9 - d.list->TopItem()}).y);
}

TEST_F(OptionDialogs, MarginsAndAutosaveTakeOnlyNumbersAndWhatTheNextStartReads) {
  Type("70");     // left
  Key(kbTab);
  Type("60");     // right
  Key(kbTab);
  Type("100");    // indent: three digits, ignored
  Key(kbEnter);
  s.Editor.Paragraph = {5, 77, 3};
  EXPECT_EQ(RunParagraphDialog(s.Editor), cmOK);
  EXPECT_EQ(s.Editor.Paragraph, (std::array<uint8_t, 3>{0, 60, 3}));

  Type("ab");     // left: not a number
  Key(kbTab);
  Type("0");      // right 0: what the next start makes of it
  Key(kbEnter);
  EXPECT_EQ(RunParagraphDialog(s.Editor), cmOK);
  EXPECT_EQ(s.Editor.Paragraph[0], 0);
  EXPECT_EQ(s.Editor.Paragraph[1], 77);
  Save();
  EXPECT_EQ(Reloaded()->Editor.Paragraph, s.Editor.Paragraph);

  s.Record.AutosaveMinutes = 2;
  EditorSetup editor = s.Editor;
  // The autosave line is the last field: Shift+Tab from OK... reach it by its hotkey.
  Key(AltKey('U'));
  Type("5m");
  Key(kbEnter);
  EXPECT_EQ(RunEditOptionsDialog(s.Editor, s.Record), cmOK);
  EXPECT_EQ(s.Record.AutosaveMinutes, 2);  // not switched off
  Key(AltKey('U'));
  Type("0");
  Key(kbEnter);
  EXPECT_EQ(RunEditOptionsDialog(s.Editor, s.Record), cmOK);
  EXPECT_EQ(s.Record.AutosaveMinutes, 0);
  Key(AltKey('U'));
  Type("123");    // the field takes two digits
  Key(kbEnter);
  EXPECT_EQ(RunEditOptionsDialog(s.Editor, s.Record), cmOK);
  EXPECT_EQ(s.Record.AutosaveMinutes, 12);
  EXPECT_EQ(s.Editor.TabSize, editor.TabSize);
}

}  // namespace
}  // namespace velmora
