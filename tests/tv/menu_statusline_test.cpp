// The status line: the definition chosen by the help context of the modal view, the key
// table, mouse clicks on items, disabled commands and the hint.
#include <gtest/gtest.h>

#include "tv/menu_testutil.h"
#include "tv/statusline.h"

namespace velmora::testing {
namespace {

constexpr uint16_t cmTestSwitchable = 201;

class HintedStatusLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  std::string Hint(uint16_t ctx) override { return ctx == 15 ? "Editing" : ""; }
};

// 0-9: F1 Help, Alt+X Exit; 10-20: F2 Save, F5 (switchable); anything else: F10 only.
TStatusDef* SampleDefs() {
  return NewStatusDef(0, 9,
      NewStatusKey("~F1~ Help", kbF1, cmHelp,
      NewStatusKey("~Alt+X~ Exit", kbAltX, cmTestExit)),
  NewStatusDef(10, 20,
      NewStatusKey("~F2~ Save", kbF2, cmTestSave,
      NewStatusKey("~F5~ Zoom", kbF5, cmTestSwitchable)),
  NewStatusDef(0, 0xFFFF,
      NewStatusKey("", kbF10, cmMenu))));
}

struct LineFixture {
  LineFixture() {
    line = new HintedStatusLine(TRect(0, 24, 80, 25), SampleDefs());
    h.app->Insert(line);
    TProgram::statusLine = line;
    focus = new TView(TRect(0, 0, 10, 5));
    focus->options |= ofSelectable;
    h.app->deskTop->Insert(focus);
    focus->Select();
  }
  ~LineFixture() { TProgram::statusLine = nullptr; }
  // The command a key becomes (0 when the line leaves it alone).
  uint16_t KeyToCommand(uint16_t key) {
    TEvent e = TEvent::Key(key);
    line->HandleEvent(e);
    return e.what == evCommand ? e.message.command : 0;
  }
  HeadlessApp h;
  TStatusLine* line;
  TView* focus;
};

TEST(StatusLine, DefinitionFollowsTheHelpContextOfTheModalView) {
  LineFixture f;
  struct Case { uint16_t ctx; uint16_t min; uint16_t key; uint16_t command; const char* shown; };
  const Case cases[] = {
      {0, 0, kbF1, cmHelp, " F1 Help  Alt+X Exit "},
      {9, 0, kbAltX, cmTestExit, " F1 Help  Alt+X Exit "},
      {10, 10, kbF2, cmTestSave, " F2 Save  F5 Zoom "},
      {15, 10, kbF1, 0, " F2 Save  F5 Zoom │ Editing"},
      {21, 0, kbF10, cmMenu, "    "},
      {0xFFFF, 0, kbF2, 0, "    "},
  };
  for (const Case& c : cases) {
    f.focus->helpCtx = c.ctx;
    f.line->Update();
    f.h.app->FlushScreen();
    ASSERT_NE(f.line->CurrentDef(), nullptr);
    EXPECT_EQ(f.line->CurrentDef()->min, c.min) << c.ctx;
    EXPECT_EQ(f.KeyToCommand(c.key), c.command) << c.ctx;
    EXPECT_EQ(f.h.driver->Line(24).rfind(c.shown, 0), 0u) << c.ctx << ": " << f.h.driver->Line(24);
  }
  // The catch-all definition's key-only item works wherever it is chosen.
  f.focus->helpCtx = 30;
  f.line->Update();
  EXPECT_EQ(f.KeyToCommand(kbF10), cmMenu);
}

TEST(StatusLine, DisabledCommandsAreNotTakenAndAreDrawnDimmed) {
  LineFixture f;
  f.focus->helpCtx = 12;
  f.line->Update();
  TView::DisableCommand(cmTestSwitchable);
  message(f.line, evBroadcast, cmCommandSetChanged, nullptr);  // as the idle loop sends it
  f.h.app->FlushScreen();
  EXPECT_EQ(f.KeyToCommand(kbF5), 0);
  // "F2" at column 1 is a shortcut; "Zoom" of the disabled item is in the disabled colour.
  EXPECT_EQ(f.h.driver->AttrAt(14, 24), f.line->GetColor(0x02) & 0xFF);
  EXPECT_EQ(f.h.driver->AttrAt(1, 24), f.line->GetColor(0x03) & 0xFF);
  TView::EnableCommand(cmTestSwitchable);
  EXPECT_EQ(f.KeyToCommand(kbF5), cmTestSwitchable);
}

TEST(StatusLine, ClickOnAnItemPostsItsCommand) {
  LineFixture f;
  f.focus->helpCtx = 12;
  f.line->Update();
  // " F2 Save " covers columns 0-8, " F5 Zoom " 9-17.
  TEvent down;
  down.what = evMouseDown;
  down.mouse.where = {3, 24};
  down.mouse.buttons = mbLeftButton;
  f.h.driver->PushMouse(evMouseMove, {12, 24}, mbLeftButton);
  f.h.driver->PushMouse(evMouseUp, {12, 24});
  f.line->HandleEvent(down);
  EXPECT_EQ(down.what, evNothing);
  EXPECT_EQ(TakePostedCommand(f.h), cmTestSwitchable);
}

}  // namespace
}  // namespace velmora::testing
