// The dialog file the build made: every object 0-37 loads through LoadDialog, with the
// class its callers expect and the data size of the record they exchange with it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/ui/keycode_input.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "setup/dialogs/colors_dialog.h"
#include "setup/dialogs/key_macro_dialogs.h"
#include "setup/dialogs/setup_dialog_types.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "shell/commands.h"
#include "tv/base/keylayout.h"
#include "tv/base/stream.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/history.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/statusline.h"
#include "tv/control_fit_testutil.h"

namespace velmora {
namespace {

// Loads the objects of the built velmora.dlg through the same calls the program uses and compares
// what comes out with what the callers rely on: class, record size, field order, commands and
// hotkeys. The fixture registers the stream types and points the UI paths at the build directory;
// the tests then take ownership of what LoadDialog or LoadDialogAs returns and walk its subviews,
// menu items or status definitions. The last test opens the file as a plain stream instead, to
// check its size and leading count. Types must be registered before a load, and the paths are
// global, so they are reset afterwards.
class BuiltDialogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResourceTypes();
    // A fatal failure here returns from SetUp before the paths are set, and the test body is then
    // skipped, so no test tries to load a setup dialog whose class is unknown to the streams.
    ASSERT_TRUE(RegisterSetupDialogTypes());
    SetUiPaths(VELMORA_BUILD_DIR, "");
  }
  void TearDown() override {
    DoneResources();
    // The paths are process-wide; leaving the build directory in them would let a later test in
    // this program find these files by accident.
    SetUiPaths("", "");
  }
};

// Record sizes written from the callers' records: a string[n] takes n + 1 bytes, a bit
// set or number 4. The colours (0), viewer settings (23) and key (29) dialogs are of
// the setup dialogs' own classes.
struct Expected {
  int number;
  uint32_t type;
  size_t data_size;
};
// The sizes are spelled as sums so that each term can be matched to a field. The address macro row
// is 11 + 41 + 17 + 41 = 110: strings of up to 10, 40, 16 and 40 characters, each with its length
// byte. Menus, the status line and dialogs that exchange no record have 0.
const Expected kExpected[] = {
    {dlgColors, 2157, 1 + 200},
    {dlgMainMenu, kStreamHideableMenuBar, 0},
    {dlgEditorMenu, kStreamOptionMenuBar, 0},
    {dlgReaderMenu, kStreamOptionMenuBar, 0},
    {dlgStatusLine, kStreamTStatusLine, 0},
    {dlgPanelColumns, kStreamTDialog, 8 * 3 + 11 + 2 + 2},
    {dlgAreaGroup, kStreamTDialog, 41},
    {dlgArchiveName, kStreamTDialog, 81},
    {dlgMarkMask, kStreamTDialog, 81},
    {dlgUnmarkMask, kStreamTDialog, 81},
    {dlgAkaAreafix, kStreamTDialog, 81 + 16},
    {dlgArchiveSetup, kStreamTDialog, 3 * 81},
    {dlgInterfaceSetup, kStreamTDialog, 4 + 4},
    {dlgAreaColorGroups, kStreamTDialog, 5 * 129},
    {dlgSoundSetup, kStreamTDialog, 4 + 10 * 6},
    {dlgAddressMacro, kStreamTDialog, 11 + 41 + 17 + 41},
    {dlgTemplateEntry, kStreamTDialog, 41 + 81},
    {dlgRobotName, kStreamTDialog, 21 + 17},
    {dlgMsgListSetup, kStreamTDialog, 4 + 2 + 2},
    {dlgUudecode, kStreamTDialog, 81 + 4},
    {dlgExportExists, kStreamTDialog, 0},
    {dlgSearch, kStreamTDialog, 31 + 31 + 4 + 4 + 4},
    {dlgAttributes, kStreamTDialog, 4},
    {dlgViewerSetup, 2154, 31 + 41 + 41 + 21 + 4},
    {dlgFind, kStreamTDialog, 81 + 4},
    {dlgReplace, kStreamTDialog, 81 + 81 + 4},
    {dlgGotoLine, kStreamTDialog, 7},
    {dlgEditorOptions, kStreamTDialog, 4 + 81 + 81 + 3 + 3},
    {dlgParagraph, kStreamTDialog, 3 * 8},
    {dlgKeyMacro, 2158, 81 + 7 + 4},
    {dlgGotoMsg, kStreamTDialog, 7},
    {dlgListString, kStreamTDialog, 256},
    {dlgFlagFiles, kStreamTDialog, 81 + 81},
    {dlgListInsertAlt, kStreamTDialog, 256},
    {dlgViewerFlags, kStreamTDialog, 4 + 41},
    {dlgNewAka, kStreamTDialog, 31},
    {dlgAkaRouteMask, kStreamTDialog, 81},
    {dlgWindowList, kStreamTDialog, 0},
};
// Raising kDialogCount without adding a row here stops the compile, so a new object cannot join
// the file without an expected class and size.
static_assert(sizeof kExpected / sizeof kExpected[0] == kDialogCount);

TEST_F(BuiltDialogFile, EveryObjectLoadsWithItsClassAndRecordSize) {
  // Checked with ASSERT before the loop, since asking for a number outside the file's table ends
  // the whole process with exit 219 instead of failing one test.
  ASSERT_EQ(DialogCount(), kDialogCount);
  for (const Expected& e : kExpected) {
    std::unique_ptr<TObject> obj(LoadDialog(e.number));
    ASSERT_TRUE(obj != nullptr) << e.number;
    EXPECT_EQ(obj->StreamType(), e.type) << e.number;
    // The cast is to TView, not TDialog, because the menu bars and the status line are in the
    // table as well and also answer DataSize.
    auto* view = dynamic_cast<TView*>(obj.get());
    ASSERT_TRUE(view != nullptr) << e.number;
    EXPECT_EQ(view->DataSize(), e.data_size) << e.number;
  }
}

TEST_F(BuiltDialogFile, ARecordGoesInAndComesOutInFieldOrder) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgAddressMacro));
  ASSERT_TRUE(d != nullptr);
  // ShortName, Name, Address, Subject as counted strings in fixed fields.
  std::vector<uint8_t> rec(d->DataSize(), 0);
  // Writes one counted string: the length byte at the field's offset, then the characters. The
  // rest of the field keeps the zeros the vector was filled with, and the final comparison covers
  // those too.
  auto put = [&rec](size_t at, const std::string& s) {
    rec[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), rec.begin() + static_cast<long>(at) + 1);
  };
  // Each offset is the sum of the field sizes before it: 0, then 11, then 11 + 41 = 52, then 52 +
  // 17 = 69. Changing the order or width of an input line in the dialog moves these.
  put(0, "sysop");
  put(11, "Sysop Name");
  put(52, "2:5020/1");
  put(69, "Hello");
  d->SetData(rec.data());
  // The buffer starts as EEh so that a byte GetData does not write shows up as a difference.
  // "sysop" fills bytes 0 to 5 of its field, so bytes 6 to 10 must come back as written zeros.
  std::vector<uint8_t> back(rec.size(), 0xEE);
  d->GetData(back.data());
  EXPECT_EQ(back, rec);
}

// The viewer settings record at the offsets worked out from its fields: WhoTo 0 (30),
// CarbonCopy 31 (40), LineUnderHeder 72 (40), ViewerGate 113 (20), flags 134.
TEST_F(BuiltDialogFile, TheViewerSettingsRecordComesBackInFieldOrder) {
  std::unique_ptr<ViewerOptionsDialog> d(LoadDialogAs<ViewerOptionsDialog>(dlgViewerSetup));
  ASSERT_TRUE(d != nullptr);
  // The buffers below have a fixed 138 bytes (31 + 41 + 41 + 21 + 4), so a dialog with a larger
  // record would read and write past their ends; the ASSERT stops the test first.
  ASSERT_EQ(d->DataSize(), 138u);
  std::vector<uint8_t> rec(138, 0);
  auto put = [&rec](size_t at, const std::string& s) {
    rec[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), rec.begin() + static_cast<long>(at) + 1);
  };
  put(0, "Sysop");
  put(31, "CC.AREA");
  put(72, "1:65");
  put(113, "2:5020/1");
  // Byte 134 is the lowest of the four flag bytes; 09h sets bits 0 and 3, and bytes 135 to 137
  // stay zero and must return so.
  rec[134] = 0x09;  // echomail and answers copied back
  d->SetData(rec.data());
  std::vector<uint8_t> back(rec.size(), 0xEE);
  d->GetData(back.data());
  EXPECT_EQ(back, rec);
}

// The colours dialog has no item for the entries its OK derives (13-18, 32) and carries
// the import and VGA palette buttons; the key dialog's first control shows the keys,
// its start key is pressed into a key-code line.
TEST_F(BuiltDialogFile, TheColoursAndKeyDialogsHaveTheirControls) {
  std::unique_ptr<ColorsDialog> colours(LoadDialogAs<ColorsDialog>(dlgColors));
  ASSERT_TRUE(colours != nullptr && colours->groups != nullptr);
  std::set<int> entries;
  // The indexes of all groups go into one set, so the checks below ask only whether an entry is
  // offered at all, not in which group or how many times.
  for (const TColorGroup& g : colours->groups->groups)
    for (const TColorItem& item : g.items) entries.insert(item.index);
  for (int k : {13, 14, 15, 16, 17, 18, 32}) EXPECT_EQ(entries.count(k), 0u) << k;
  for (int k : {1, 2, 33, 76, 151, 186}) EXPECT_EQ(entries.count(k), 1u) << k;
  std::set<uint16_t> commands;
  for (TView* v : colours->Subviews())
    if (auto* b = dynamic_cast<TButton*>(v)) commands.insert(b->command);
  EXPECT_EQ(commands.count(cmImportColors), 1u);
  EXPECT_EQ(commands.count(cmVgaPalette), 1u);

  std::unique_ptr<KeysDialog> keys(LoadDialogAs<KeysDialog>(dlgKeyMacro));
  ASSERT_TRUE(keys != nullptr);
  // The frame is a subview of the dialog too but not a control; with it filtered out, front() is
  // the first control that was inserted.
  std::vector<TView*> order;
  for (TView* v : keys->Subviews())
    if (dynamic_cast<TFrame*>(v) == nullptr) order.push_back(v);  // in the order inserted
  // Calling front() on an empty vector is undefined, so an empty dialog has to stop the test here.
  ASSERT_FALSE(order.empty());
  auto* first = dynamic_cast<TButton*>(order.front());
  ASSERT_TRUE(first != nullptr);
  EXPECT_EQ(first->command, cmShowMacroKeys);
  int keyLines = 0;
  // Compares the stream type rather than casting, so a view counts only if it is stored as exactly
  // this class. The total must be one: neither a lost key line nor a second one passes.
  for (TView* v : order) keyLines += v->StreamType() == kStreamKeyCodeInput ? 1 : 0;
  EXPECT_EQ(keyLines, 1);
}

TEST_F(BuiltDialogFile, TheGroupLineKeepsItsHistoryList9) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgAreaGroup));
  ASSERT_TRUE(d != nullptr);
  THistory* history = nullptr;
  for (TView* v : d->Subviews())
    if (auto* h = dynamic_cast<THistory*>(v)) history = h;
  ASSERT_TRUE(history != nullptr);
  EXPECT_EQ(history->historyId, 9);
  // In Turbo Vision the link points at the input line the history belongs to. It is a reference to
  // another view of the same dialog, so it is non-null only if loading resolved it to that view.
  EXPECT_TRUE(history->link != nullptr);
}

TEST_F(BuiltDialogFile, TheArchiveNameTitleTakesTheAreaTag) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgArchiveName));
  ASSERT_TRUE(d != nullptr);
  // The title is a format string: the caller's text goes in place of %s, and a title without it
  // would silently drop that text.
  EXPECT_NE(d->title.find("%s"), std::string::npos);
}

// Every command of a menu tree.
void CollectCommands(const TMenu* menu, std::set<uint16_t>* out) {
  // A null menu gives a null first item and so an empty walk, which lets the function be called on
  // a bar without a menu.
  for (const TMenuItem* item = menu ? menu->items : nullptr; item; item = item->next) {
    // An entry that opens a submenu adds only the commands found below it; its own command field
    // is not collected.
    if (item->HasSubMenu()) CollectCommands(item->subMenu, out);
    else if (!item->IsSeparator()) out->insert(item->command);
  }
}

TEST_F(BuiltDialogFile, TheMenusOfferEveryCommandAUserGives) {
  // One set serves all three bars, so a command passes if at least one of them offers it. The set
  // holds plain numbers, so it stays valid after each bar is freed at the end of its turn.
  std::set<uint16_t> offered;
  for (int n : {dlgMainMenu, dlgEditorMenu, dlgReaderMenu}) {
    std::unique_ptr<TMenuBar> bar(LoadDialogAs<TMenuBar>(n));
    ASSERT_TRUE(bar != nullptr) << n;
    CollectCommands(bar->menu, &offered);
  }
  // The commands that windows and dialogs send among themselves (disposal, titles,
  // ticks, list and dialog buttons, broadcasts) are left out.
  const uint16_t kUserCommands[] = {
      cmQuit, cmHelp, cmAbout, cmScriblet, cmWindowList, cmScreenGrab, cmLoadPalette,
      cmSavePalette, cmMinesweeper, cmDosShell, cmTile, cmCascade, cmNext, cmPrev, cmZoom,
      cmResize, cmClose,
      // area list
      cmOpenArea, cmNextUnreadArea, cmQuickAreaMenu, cmScanAreas, cmRecount, cmRecountAreas,
      cmMarkAreas, cmUnmarkAreas, cmInvertMarks, cmAreaMemberGroup, cmPanelColumns,
      cmPanelSort, cmPanelGroups, cmTogglePanels, cmExportArchive, cmImportArchive,
      cmPackArea, cmAreafixRequest,
      // setup
      cmGroupsSetup, cmUsersSetup, cmAkaSetup, cmAddressMacroSetup, cmOriginTaglineSetup,
      cmTemplateSetup, cmKludgeSetup, cmRobotNameSetup, cmKeyMacroSetup, cmXlatSetup,
      cmViewerSetup, cmMsgListSetup, cmInterfaceSetup, cmColorsSetup, cmColorGroupSetup,
      cmMsgColorGroupSetup, cmSortGroupSetup, cmSoundSetup, cmScreenSaverSetup,
      cmArchiveSetup, cmNodelistSetup, cmFlagFileSetup, cmViewerFlagsSetup,
      // editor
      cmSave, cmSaveAs, cmReadFile, cmInsertUuFile, cmUndo, cmCut, cmCopy, cmPaste, cmClear,
      cmDuplicateLine, cmDeleteLine, cmDeleteQuotes, cmInsertDate, cmInsertTime,
      cmCharPicker, cmLayoutPrefix, cmMoveBlock, cmCopyBlock, cmIndentBlock,
      cmUnindentBlock, cmUpperBlock, cmLowerBlock, cmToggleColumnBlock, cmBoxMode, cmFind,
      cmReplace, cmSearchAgain, cmSearchBack, cmGotoLine, cmFormatJustify, cmFormatRight,
      cmFormatLeft, cmFormatCentre, cmEditOptionsSetup, cmParagraphSetup, cmEditMacroSetup,
      cmEditCompletionSetup, cmToggleHeader, cmToggleCursorLine, cmToggleCursorColumn,
      // reader
      cmNewMsg, cmReply, cmComment, cmReplyElsewhere, cmCommentElsewhere, cmForward,
      cmEditMsg, cmCopyMove, cmExportText, cmPostText, cmPostUue, cmRequestFiles, cmMsgList,
      cmThreadTree, cmSubjectOrder, cmToggleKludges, cmTextWindow, cmXltRecode, cmGotoMsg,
      cmStartSearch, cmRepeatSearch, cmUudecode, cmUudecodeFromHere, cmNodelistBrowse,
      cmAddressBook, cmRobotBook, cmChooseUser, cmAddSenderToBook, cmAddRecipientToBook,
      cmTwitName, cmTwitTo, cmTwitSubj};
  // EXPECT rather than ASSERT, so one run reports the number of each command that is absent. A new
  // command that users give must be added to the list above to be covered.
  for (uint16_t c : kUserCommands) EXPECT_EQ(offered.count(c), 1u) << c;
}

TEST_F(BuiltDialogFile, TheMainBarOpensOnALoneAltTapAndTheStatusLineMapsF10ToTheMenu) {
  std::unique_ptr<HideableMenuBar> bar(LoadDialogAs<HideableMenuBar>(dlgMainMenu));
  ASSERT_TRUE(bar != nullptr);
  EXPECT_TRUE(bar->GetState(0x2000));
  std::unique_ptr<TStatusLine> line(LoadDialogAs<TStatusLine>(dlgStatusLine));
  ASSERT_TRUE(line != nullptr);
  std::map<uint16_t, uint16_t> keys;
  // Each definition has to span the full range 0 to FFFFh, so the line is the same in every help
  // context. That is why the keys of all definitions can be gathered into a single map.
  for (const TStatusDef* def = line->defs; def; def = def->next) {
    EXPECT_EQ(def->min, 0);
    EXPECT_EQ(def->max, 0xFFFF);
    for (const TStatusItem* item = def->items; item; item = item->next)
      keys[item->keyCode] = item->command;
  }
  // Indexing the map with a key the line lacks inserts 0, so a missing key appears in the failure
  // as command 0 rather than stopping the test.
  EXPECT_EQ(keys[kbF10], cmMenu);
  EXPECT_EQ(keys[kbF1], cmHelp);
  EXPECT_EQ(keys[kbAltX], cmQuit);
}

// The hotkeys in one menu, in one menu's submenus each.
void CheckMenuHotKeys(const TMenu* menu, const std::string& where) {
  // The map is new for each call, so letters must differ only within one menu; a submenu may reuse
  // a letter of its parent. The menu pointer is followed without a check and must not be null.
  std::map<char, std::string> seen;
  for (const TMenuItem* item = menu->items; item; item = item->next) {
    if (item->IsSeparator()) continue;
    char key = HotKey(item->name);
    // In a menu a hotkey is required, so a result of 0, meaning the name marks none, is a failure
    // here, while the dialog check below lets it pass.
    EXPECT_NE(key, 0) << where << ": " << item->name;
    // emplace keeps the entry already there when the letter is taken, so it->second is the earlier
    // name and the message shows both sides of the clash.
    auto [it, fresh] = seen.emplace(key, item->name);
    EXPECT_TRUE(fresh) << where << ": " << item->name << " and " << it->second;
    if (item->HasSubMenu()) CheckMenuHotKeys(item->subMenu, where + "/" + item->name);
  }
}

TEST_F(BuiltDialogFile, NoTwoEntriesOfAMenuOrDialogShareAHotKey) {
  for (int n : {dlgMainMenu, dlgEditorMenu, dlgReaderMenu}) {
    std::unique_ptr<TMenuBar> bar(LoadDialogAs<TMenuBar>(n));
    ASSERT_TRUE(bar != nullptr);
    CheckMenuHotKeys(bar->menu, "object " + std::to_string(n));
  }
  for (int n = 0; n < kDialogCount; ++n) {
    std::unique_ptr<TObject> obj(LoadDialog(n));
    auto* d = dynamic_cast<TDialog*>(obj.get());
    // The menu bars and the status line come through this loop as well and are passed over; the
    // bars were checked above.
    if (d == nullptr) continue;
    std::map<char, std::string> seen;
    // One map covers the whole dialog, because labels, buttons and box items all answer to the
    // same Alt letters. Texts without a hotkey are allowed and not entered.
    auto note = [&](const std::string& text) {
      char key = HotKey(text);
      if (key == 0) return;
      auto [it, fresh] = seen.emplace(key, text);
      EXPECT_TRUE(fresh) << "dialog " << n << ": " << text << " and " << it->second;
    };
    for (TView* v : d->Subviews()) {
      if (auto* label = dynamic_cast<TLabel*>(v)) note(label->text);
      if (auto* button = dynamic_cast<TButton*>(v)) note(button->title);
      // A cluster is one view with several lines, each with a hotkey of its own, so its strings
      // are entered one at a time.
      if (auto* cluster = dynamic_cast<TCluster*>(v))
        for (const std::string& item : cluster->strings) note(item);
    }
  }
}

// A label, button or box text cut by its control reads as something else.
TEST_F(BuiltDialogFile, EveryControlShowsItsWholeText) {
  for (int n = 0; n < kDialogCount; ++n) {
    std::unique_ptr<TObject> obj(LoadDialog(n));
    auto* d = dynamic_cast<TDialog*>(obj.get());
    if (d == nullptr) continue;
    // ADD_FAILURE does not leave the loop, so a single run lists the cut texts of all dialogs.
    for (const std::string& cut : testing::CutControlTexts(*d)) ADD_FAILURE() << "dialog " << n << ": " << cut;
  }
}

TEST_F(BuiltDialogFile, TheFileFitsTheSixteenBitPositions) {
  TBufStream s(std::string(VELMORA_BUILD_DIR) + "/velmora.dlg", stOpenRead);
  ASSERT_TRUE(s.ok());
  // Offsets in the table are 16 bits wide and reach at most FFFFh, so a file of 10000h bytes is
  // the largest whose last byte can still be addressed.
  EXPECT_LE(s.GetSize(), 0x10000);
  // The file opens with its object count as a 16-bit number, ahead of the offset table. The stream
  // is still at position 0 because nothing has been read from it.
  EXPECT_EQ(s.Read16(), kDialogCount);
}

}  // namespace
}  // namespace velmora
