// The dialog file the build made: every object 0-37 loads through LoadDialog, with the
// class its callers expect and the data size of the record they exchange with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "tv/dialog.h"
#include "tv/dialog_registry.h"
#include "tv/stream.h"

namespace velmora {
namespace {

class BuiltDialogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogTypes();
    SetUiPaths(VELMORA_BUILD_DIR, "");
  }
  void TearDown() override {
    DoneResources();
    SetUiPaths("", "");
  }
};

// Record sizes written from the callers' records: a string[n] takes n + 1 bytes, a bit
// set or number 4. Objects whose own classes are not built yet are dialogs standing in
// for them, without a record (0, 1 to 4, 23, 29).
struct Expected {
  int number;
  uint32_t type;
  size_t data_size;
};
const Expected kExpected[] = {
    {dlgColors, kStreamTDialog, 0},
    {dlgMainMenu, kStreamTDialog, 0},
    {dlgEditorMenu, kStreamTDialog, 0},
    {dlgReaderMenu, kStreamTDialog, 0},
    {dlgStatusLine, kStreamTDialog, 0},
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
    {dlgViewerSetup, kStreamTDialog, 0},
    {dlgFind, kStreamTDialog, 81 + 4},
    {dlgReplace, kStreamTDialog, 81 + 81 + 4},
    {dlgGotoLine, kStreamTDialog, 7},
    {dlgEditorOptions, kStreamTDialog, 4 + 81 + 81 + 3 + 3},
    {dlgParagraph, kStreamTDialog, 3 * 8},
    {dlgKeyMacro, kStreamTDialog, 0},
    {dlgGotoMsg, kStreamTDialog, 7},
    {dlgListString, kStreamTDialog, 256},
    {dlgFlagFiles, kStreamTDialog, 81 + 81},
    {dlgListInsertAlt, kStreamTDialog, 256},
    {dlgViewerFlags, kStreamTDialog, 4 + 41},
    {dlgNewAka, kStreamTDialog, 31},
    {dlgAkaRouteMask, kStreamTDialog, 81},
    {dlgWindowList, kStreamTDialog, 0},
};
static_assert(sizeof kExpected / sizeof kExpected[0] == kDialogCount);

TEST_F(BuiltDialogFile, EveryObjectLoadsWithItsClassAndRecordSize) {
  ASSERT_EQ(DialogCount(), kDialogCount);
  for (const Expected& e : kExpected) {
    std::unique_ptr<TObject> obj(LoadDialog(e.number));
    ASSERT_TRUE(obj != nullptr) << e.number;
    EXPECT_EQ(obj->StreamType(), e.type) << e.number;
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
  auto put = [&rec](size_t at, const std::string& s) {
    rec[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), rec.begin() + static_cast<long>(at) + 1);
  };
  put(0, "sysop");
  put(11, "Sysop Name");
  put(52, "2:5020/1");
  put(69, "Hello");
  d->SetData(rec.data());
  std::vector<uint8_t> back(rec.size(), 0xEE);
  d->GetData(back.data());
  EXPECT_EQ(back, rec);
}

TEST_F(BuiltDialogFile, TheArchiveNameTitleTakesTheAreaTag) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgArchiveName));
  ASSERT_TRUE(d != nullptr);
  EXPECT_NE(d->title.find("%s"), std::string::npos);
}

TEST_F(BuiltDialogFile, TheFileFitsTheSixteenBitPositions) {
  TBufStream s(std::string(VELMORA_BUILD_DIR) + "/velmora.dlg", stOpenRead);
  ASSERT_TRUE(s.ok());
  EXPECT_LE(s.GetSize(), 0x10000);
  EXPECT_EQ(s.Read16(), kDialogCount);
}

}  // namespace
}  // namespace velmora
