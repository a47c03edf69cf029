// The browse button in both modes, opened by mouse and by Down: the chosen absolute
// name lands in the line, a name too long for the line is refused, the process's
// directory is the same afterwards; its stored form, and dialog 16 of velmora.dlg.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/ui/file_browse_button.h"
#include "core_ui/widget_testutil.h"
#include "platform/paths.h"
#include "platform/temp_dir_testutil.h"
#include "tv/dialog.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::PutFile;
using testing::TempDir;
using testing::TypeText;
using testing::WidgetApp;

// Scripts whole sessions against a small dialog: the input is queued first, then ExecView runs the
// outer dialog, the browse dialog opened from it and any error box until the script has closed
// them all. The line and the process's directory are checked afterwards. The last two tests run no
// session; they check the stored bytes and the link to the line after loading.
constexpr char kCantOpenText[] = "Cannot open this file or directory.";

// A dialog with a name line of `maxLen` characters and its browse button.
struct BrowseDialog {
  BrowseDialog(WidgetApp& h, int maxLen, int32_t mode) {
    dialog = new TDialog(TRect(0, 0, 60, 8), "Browse");
    line = new TInputLine(TRect(2, 2, 40, 3), maxLen);
    dialog->Insert(line);
    button = new FileBrowseButton(TRect(40, 2, 43, 3), line, mode);
    dialog->Insert(button);
    // Makes the name line current; Down still gets to the button, which is a post-process view.
    dialog->SelectNext(false);
    h.app->deskTop->Insert(dialog);
  }
  TDialog* dialog;
  TInputLine* line;
  FileBrowseButton* button;
};

// Gives each test a fresh scratch tree with one palette in it. The members depend on their order:
// `file` is built from `tmp`, and `start` is read before a dialog has run.
class BrowseButton : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((tmp / "palettes").c_str(), 0755);
    PutFile(file, "p");
  }
  BuiltResources resources;
  TempDir tmp;
  std::string file = tmp / "palettes/sea.pal";
  std::string start = CurrentDirectory();
};

TEST_F(BrowseButton, AFileChosenByMouseOrByDownLandsInTheLineSelected) {
  for (bool byMouse : {true, false}) {
    WidgetApp h;
    BrowseDialog bd(h, 80, kBrowseFile);
    if (byMouse)
      h.driver->PushClick(bd.button->MakeGlobal({1, 0}));
    else
      h.driver->PushKey(kbDown);
    TypeText(*h.driver, file);  // into the file dialog's name line
    h.driver->PushKey(kbEnter);
    // Choosing the file has already closed the browse dialog, so this Esc ends the outer one.
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(bd.dialog);
    EXPECT_EQ(bd.line->data, file) << byMouse;
    EXPECT_EQ(bd.line->selStart, 0);
    // The whole name is selected, from 0 to its length, so that typing replaces it.
    EXPECT_EQ(bd.line->selEnd, static_cast<int>(file.size()));
    EXPECT_EQ(CurrentDirectory(), start);
    // ExecView leaves the dialog alive; deleting it frees the inserted line and button too, so the
    // checks on the line come first.
    delete bd.dialog;
  }
}

TEST_F(BrowseButton, ANameLongerThanTheLineIsNotWrittenCut) {
  for (int32_t mode : {kBrowseFile, kBrowseDirectory}) {
    WidgetApp h;
    // The limit of 20 must be shorter than both names. "/palettes" alone is 9 characters, so
    // directory mode relies on a scratch path of at least 12.
    BrowseDialog bd(h, 20, mode);
    bd.line->data = "kept.pal";
    h.driver->PushClick(bd.button->MakeGlobal({1, 0}));
    TypeText(*h.driver, mode == kBrowseFile ? file : tmp / "palettes");
    h.driver->PushKey(kbEnter);
    h.driver->PushKey(kbEnter);  // closes the error box
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(bd.dialog);
    EXPECT_EQ(bd.line->data, "kept.pal") << mode;
    EXPECT_TRUE(h.driver->EverShowed(kCantOpenText)) << mode;
    EXPECT_EQ(CurrentDirectory(), start);
    delete bd.dialog;
  }
}

TEST_F(BrowseButton, ADirectoryIsWrittenAbsoluteAndTheProcessStaysWhereItWas) {
  struct Case { std::string typed, line; };
  // The first name loses its ".." step and its trailing slash; "." becomes the full name of the
  // directory the process runs in.
  const Case cases[] = {{tmp / "palettes/../palettes/", tmp / "palettes"}, {".", start}};
  for (const Case& c : cases) {
    WidgetApp h;
    BrowseDialog bd(h, 80, kBrowseDirectory);
    h.driver->PushClick(bd.button->MakeGlobal({1, 0}));
    TypeText(*h.driver, c.typed);
    h.driver->PushKey(kbEnter);
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(bd.dialog);
    EXPECT_EQ(bd.line->data, c.line) << c.typed;
    EXPECT_EQ(CurrentDirectory(), start);
    delete bd.dialog;
  }
}

TEST_F(BrowseButton, CancellingLeavesTheLineAlone) {
  for (int32_t mode : {kBrowseFile, kBrowseDirectory}) {
    WidgetApp h;
    BrowseDialog bd(h, 80, mode);
    bd.line->data = "as it was";
    h.driver->PushKey(kbDown);
    // The first Esc closes the browse dialog, the second the outer one.
    h.driver->PushKey(kbEsc);
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(bd.dialog);
    EXPECT_EQ(bd.line->data, "as it was") << mode;
    EXPECT_EQ(CurrentDirectory(), start);
    delete bd.dialog;
  }
}

// The line as sibling number 3 of the group being stored or loaded.
class OnePeer final : public PeerIndex {
 public:
  explicit OnePeer(TObject* peer) : peer_(peer) {}
  // Index 0 stands for no sibling, so a link to another view would be stored as 0 and come back
  // null.
  uint32_t IndexOfPeer(const TObject* p) const override { return p == peer_ ? 3 : 0; }
  TObject* PeerAt(uint32_t index) const override { return index == 3 ? peer_ : nullptr; }

 private:
  TObject* peer_;
};

TEST_F(BrowseButton, StoredAsTheViewTheLinkThenTheMode) {
  TInputLine line(TRect(0, 0, 10, 1), 80);
  FileBrowseButton button(TRect(40, 4, 43, 5), &line, kBrowseDirectory);
  // Numbers are stored low byte first: E2 59 is 59E2h, or 23010. The size 3 by 1 comes from the
  // bounds, 43 - 40 and 5 - 4.
  const std::vector<uint8_t> expected = {
      0xE2, 0x59, 0x00, 0x00,              // type 23010
      40, 0, 0, 0, 4, 0, 0, 0,             // origin
      3, 0, 0, 0, 1, 0, 0, 0,              // size
      0, 0, 0, 0, 0, 0, 0, 0,              // cursor
      0x00, 0x20, 0x00, 0x00,              // growMode, dragMode, helpCtx
      0x01, 0x00,                          // state: visible
      0x20, 0x00,                          // options: post-process
      0x31, 0x03,                          // eventMask: with broadcasts
      0x03, 0x00, 0x00, 0x00,              // Link: sibling 3
      0x02, 0x00, 0x00, 0x00,              // Mode
  };
  // The same peer table serves both directions: the link goes out as 3 and comes back as the
  // address of `line`, which is why the pointers can be compared.
  OnePeer peers(&line);
  std::unique_ptr<FileBrowseButton> back =
      testing::StoreAndLoadBack<FileBrowseButton>(button, expected, &peers);
  ASSERT_TRUE(back != nullptr);
  EXPECT_EQ(back->link, &line);
  EXPECT_EQ(back->mode, kBrowseDirectory);
}

TEST_F(BrowseButton, TemplateDialogOfTheResourceFileBrowsesItsFileLine) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgTemplateEntry));
  ASSERT_TRUE(d != nullptr);
  FileBrowseButton* button = nullptr;
  std::vector<TInputLine*> lines;
  for (TView* v : d->Subviews()) {
    if (auto* b = dynamic_cast<FileBrowseButton*>(v)) button = b;
    if (auto* l = dynamic_cast<TInputLine*>(v)) lines.push_back(l);
  }
  ASSERT_TRUE(button != nullptr);
  ASSERT_EQ(lines.size(), 2u);  // Name, then File
  // The link must point at the loaded line itself, not merely at one like it.
  EXPECT_EQ(button->link, lines[1]);
  EXPECT_EQ(lines[1]->maxLen, 80);
  EXPECT_EQ(button->mode, kBrowseFile);
  // Right of the File line.
  EXPECT_EQ(button->origin.x, lines[1]->origin.x + lines[1]->size.x);
  EXPECT_EQ(button->origin.y, lines[1]->origin.y);
  // A line takes its maxLen plus a length byte, so the File line's 80 gives 81; the button adds
  // nothing to the record.
  EXPECT_EQ(d->DataSize(), 41u + 81u);
}

}  // namespace
}  // namespace velmora
