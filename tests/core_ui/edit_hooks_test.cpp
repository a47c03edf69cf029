// The program's hooks of the input lines and list boxes: the clipboard behind Shift+Ins
// and Ctrl+Ins, and the entry dialog 31 of the built velmora.dlg behind list editing.
#include <gtest/gtest.h>

#include <string>

#include "core/resid.h"
#include "core/ui/clipboard.h"
#include "core/ui/edit_hooks_install.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"
#include "tv/dialog.h"
#include "tv/edit_hooks.h"
#include "tv/headless_testutil.h"
#include "tv/inputline.h"
#include "tv/listbox.h"

namespace velmora {
namespace {

// Drives the hooks through the widgets' own event handling: one test sends Ctrl+Ins and Shift+Ins
// to an input line, the other sends cmListEdit to a list box while keys wait for the modal entry
// dialog. The hooks and the UI paths are state of the whole process, so each test sets them before
// use and resets them at its end.
TEST(EditHooks, InputLinesCopyAndPasteThroughTheClipboard) {
  testing::TempDir home;
  SetUiPaths(home.path(), "");
  SetClipboardTools(nullptr);  // Block.tmp in the scratch home
  InstallEditHooks();
  HeadlessApp h;
  auto* line = new TInputLine(TRect(0, 0, 30, 1), 20);
  h.app->deskTop->Insert(line);
  line->SetState(sfSelected, true);
  line->data = "hello world";
  line->selStart = 6;
  line->selEnd = 11;
  TEvent copy = TEvent::Key(kbCtrlIns);
  line->HandleEvent(copy);
  EXPECT_EQ(ClipboardPaste(), "world");
  ClipboardCopy("big ");
  // With an empty selection at position 0 the paste inserts and replaces nothing: 4 characters
  // before 11 give 15, within the line's limit of 20.
  line->selStart = line->selEnd = 0;
  line->curPos = 0;
  TEvent paste = TEvent::Key(kbShiftIns);
  line->HandleEvent(paste);
  EXPECT_EQ(line->data, "big hello world");
  EditHooks() = TEditHooks{};
  SetUiPaths("", "");
}

TEST(EditHooks, ListEditingRunsTheEntryDialogOfTheResourceFile) {
  RegisterResourceTypes();
  SetUiPaths(VELMORA_BUILD_DIR, "");
  InstallEditHooks();
  struct Case { std::vector<uint16_t> keys; std::vector<std::string> after; };
  const Case cases[] = {
      {{'z', 'u', 'l', 'u', kbEnter}, {"delta", "kilo", "zulu"}},  // the old text is selected
      {{'x', kbEsc}, {"alpha", "delta", "kilo"}},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    auto* box = new TListBox(TRect(0, 0, 20, 5), 1, nullptr);
    box->options |= ofListEdit | ofListEditAlt;
    h.app->deskTop->Insert(box);
    auto* list = new TStringCollection(5, 5);
    // The collection keeps its strings sorted, so "alpha" is item 0, the one edited; "zulu" then
    // sorts behind "kilo".
    for (const char* t : {"kilo", "alpha", "delta"}) list->Insert(NewStr(t));
    box->NewList(list, true);
    // The keys are queued first because message() returns only after the entry dialog has closed.
    for (uint16_t k : c.keys) h.driver->PushKey(k);
    message(box, evCommand, cmListEdit, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < list->Count(); ++i) texts.push_back(StrItem(list->At(i)));
    EXPECT_EQ(texts, c.after);
  }
  EditHooks() = TEditHooks{};
  DoneResources();
  SetUiPaths("", "");
}

}  // namespace
}  // namespace velmora
