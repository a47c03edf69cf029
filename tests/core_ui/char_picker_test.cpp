// The character picker: its keys and mouse, the position kept for the run, the report
// line, code 0 refused, and Ctrl+P in an input line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/char_picker.h"
#include "core/ui/edit_hooks_install.h"
#include "core_ui/widget_testutil.h"
#include "tv/edit_hooks.h"
#include "tv/inputline.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::CharKey;
using testing::WidgetApp;

constexpr uint16_t kCtrlP = 0x1910;

class CharPicker : public ::testing::Test {
 protected:
  void SetUp() override { CharPickerPosition() = {16, 3}; }  // as at the start of a run
  // Runs one picker with the scripted input; its result.
  uint16_t Run(WidgetApp& h) {
    CharPickerDialog d;
    return h.app->ExecView(&d);
  }
  BuiltResources resources_;
};

TEST_F(CharPicker, KeysMoveInTheGridAndPickWhatTheyShould) {
  struct Case { std::vector<uint16_t> keys; uint16_t result; };
  const Case cases[] = {
      {{kbEnter}, 112 * 256},                         // the first picker opens on 112
      {{kbRight, kbDown, kbEnter}, 145 * 256},
      {{kbEnd, kbRight, kbDown, kbEnter}, 255 * 256},  // the last cell does not move on
      {{kbHome, kbLeft, kbUp, kbRight, kbEnter}, 1 * 256},
      {{CharKey('A')}, 65 * 256},                     // typing a character picks it
      {{kbDown, kbEsc}, cmCancel},
  };
  for (const Case& c : cases) {
    CharPickerPosition() = {16, 3};
    WidgetApp h;
    for (uint16_t k : c.keys) h.driver->PushKey(k);
    EXPECT_EQ(Run(h), c.result) << c.keys.size();
  }
}

TEST_F(CharPicker, TheNextPickerOpensWhereTheLastWasClosed) {
  WidgetApp h;
  h.driver->PushKey(kbUp);  // 80
  for (int i = 0; i < 15; ++i) h.driver->PushKey(kbLeft);
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(Run(h), 65 * 256);
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(Run(h), 65 * 256);
  // Typing a character picks it without moving the cursor, so the place stays.
  h.driver->PushKey(CharKey('z'));
  EXPECT_EQ(Run(h), 'z' * 256);
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(Run(h), cmCancel);
  EXPECT_EQ(CharCodeAt(CharPickerPosition()), 65);
}

TEST_F(CharPicker, CodeZeroCannotBePicked) {
  WidgetApp h;
  CharPickerDialog d;
  h.app->deskTop->Insert(&d);
  TPoint cell0 = d.table->MakeGlobal({0, 0});
  h.driver->PushKey(kbHome);
  h.driver->PushKey(kbEnter);  // beeps, stays open
  h.driver->PushMouse(evMouseDown, cell0, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, cell0);
  h.driver->PushKey(kbRight);
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(h.app->ExecView(&d), 1 * 256);
  EXPECT_EQ(h.driver->beeps, 2);
  h.app->deskTop->Remove(&d);
}

TEST_F(CharPicker, TheMouseMovesTheCursorAndADoubleClickPicks) {
  WidgetApp h;
  CharPickerDialog d;
  h.app->deskTop->Insert(&d);
  TPoint from = d.table->MakeGlobal({2, 1});   // 34
  TPoint to = d.table->MakeGlobal({1, 2});     // 65
  h.driver->PushDrag(from, to);
  h.driver->PushMouse(evMouseDown, to, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, to);
  EXPECT_EQ(h.app->ExecView(&d), 65 * 256);
  EXPECT_TRUE(h.driver->EverShowed("  Char: A Decimal:  65 Hex: 41  "));
  EXPECT_TRUE(h.driver->EverShowed("  Char: \" Decimal:  34 Hex: 22  "));
  h.app->deskTop->Remove(&d);
}

TEST_F(CharPicker, TheReportLineAndTheTitle) {
  WidgetApp h;
  CharPickerDialog d;
  EXPECT_EQ(d.size.x, 34);
  EXPECT_EQ(d.size.y, 12);
  EXPECT_EQ(d.report->value, 112);
  h.driver->PushKey(kbEsc);
  h.app->ExecView(&d);
  EXPECT_TRUE(h.driver->EverShowed("  Char: p Decimal: 112 Hex: 70  "));
  EXPECT_TRUE(h.driver->EverShowed("Characters"));
}

TEST_F(CharPicker, CtrlPInAnInputLineInsertsThePickedCharacter) {
  InstallEditHooks();
  struct Case { std::vector<uint16_t> keys; std::string text; };
  const Case cases[] = {
      {{kCtrlP, kbRight, kbRight, kbEnter}, "ab\x72"},   // r, two cells right of p
      {{kCtrlP, CharKey('\xC9')}, std::string("ab\xC9")},  // a box corner typed as a character
      {{kCtrlP, kbDown, kbEsc}, "ab"},                   // Esc inserts nothing
  };
  for (const Case& c : cases) {
    CharPickerPosition() = {16, 3};
    WidgetApp h;
    auto* line = new TInputLine(TRect(0, 0, 20, 1), 10);
    h.app->deskTop->Insert(line);
    line->SetState(sfSelected, true);
    line->data = "ab";
    line->curPos = 2;
    for (uint16_t k : c.keys) h.driver->PushKey(k);
    TEvent e;
    h.app->GetEvent(e);
    line->HandleEvent(e);
    EXPECT_EQ(line->data, c.text);
  }
  EditHooks() = TEditHooks{};
}

}  // namespace
}  // namespace velmora
