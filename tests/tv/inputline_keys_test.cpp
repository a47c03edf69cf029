// The input line's clipboard and picker keys: Ctrl+Ins copies the selection, Shift+Ins
// pastes (cut to the line's length, the pasted text selected), Shift+Del copies and
// deletes, Ctrl+P inserts the picked character; all through the program's hooks.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tv/edit_hooks.h"
#include "tv/headless_testutil.h"
#include "tv/inputline.h"

namespace velmora {
namespace {

// Each test builds a `LineFixture`, sends one key straight to its input line and then compares
// text, selection and what reached the hooks. The hooks returned by `EditHooks()` are shared
// state: the fixture points them at its own `copied`, `clipboard` and `picked` members and resets
// them when it goes. A test therefore sets those members after construction and before `Key`,
// whose result tells whether the line cleared the event.
constexpr uint16_t kbCtrlP = 0x1910;

struct LineFixture {
  // The text, cursor and selection are assigned after the line is inserted and selected, so the
  // state a case asks for is the last one written before the key.
  explicit LineFixture(int maxLen, std::string text, int cur, int selStart = 0, int selEnd = 0) {
    line = new TInputLine(TRect(0, 0, 30, 1), maxLen);
    h.app->deskTop->Insert(line);
    line->SetState(sfSelected, true);
    line->data = std::move(text);
    line->curPos = cur;
    line->selStart = selStart;
    line->selEnd = selEnd;
    // The lambdas capture `this`, so the fixture must stay where it was built. A second fixture in
    // the same test takes the hooks over from the first.
    EditHooks().clipboardCopy = [this](std::string_view s) { copied.emplace_back(s); };
    EditHooks().clipboardPaste = [this] { return clipboard; };
    EditHooks().pickChar = [this] { return picked; };
  }
  ~LineFixture() { EditHooks() = TEditHooks{}; }
  // Sends a key; true when the line took it.
  bool Key(uint16_t code, uint16_t modifiers = 0) {
    TEvent e = TEvent::Key(code, modifiers);
    line->HandleEvent(e);
    return e.what == evNothing;
  }
  HeadlessApp h;
  TInputLine* line;
  std::vector<std::string> copied;
  std::string clipboard;
  std::optional<char> picked;
};

TEST(InputLineClipboard, ShiftInsPastesCutToMaxLenAndSelectsThePastedText) {
  struct Case {
    const char* what; int maxLen; std::string text; int cur, selStart, selEnd;
    std::string clip; std::string result; int newSelStart, newSelEnd; bool taken;
  };
  // In the first case "abXYZcdefgh" has 11 characters, so the tail loses its "h". In the third the
  // clipboard itself is cut: "ab" leaves room for 3 of 6 characters, and the selection ends at 5,
  // not 8.
  const Case cases[] = {
      {"into the middle, cut to 10", 10, "abcdefgh", 2, 0, 0, "XYZ", "abXYZcdefg", 2, 5, true},
      {"over a selection", 20, "abcdefgh", 1, 1, 4, "XY", "aXYefgh", 1, 3, true},
      {"the pasted text itself cut", 5, "ab", 2, 0, 0, "123456", "ab123", 2, 5, true},
      {"an empty clipboard leaves the key", 20, "abc", 1, 0, 0, "", "abc", 0, 0, false},
      {"a long clipboard gives 59 characters", 80, "", 0, 0, 0, std::string(70, 'q'),
       std::string(59, 'q'), 0, 59, true},
  };
  for (const Case& c : cases) {
    LineFixture f(c.maxLen, c.text, c.cur, c.selStart, c.selEnd);
    f.clipboard = c.clip;
    EXPECT_EQ(f.Key(kbShiftIns), c.taken) << c.what;
    EXPECT_EQ(f.line->data, c.result) << c.what;
    EXPECT_EQ(f.line->selStart, c.newSelStart) << c.what;
    EXPECT_EQ(f.line->selEnd, c.newSelEnd) << c.what;
    // After a paste the cursor stands at the start of the pasted text, not behind it.
    if (c.taken) {
      EXPECT_EQ(f.line->curPos, c.newSelStart) << c.what;
    }
  }
}

TEST(InputLineClipboard, CtrlInsCopiesTheSelectionAndLeavesTheKey) {
  LineFixture f(20, "hello world", 0, 6, 11);
  EXPECT_FALSE(f.Key(kbCtrlIns));
  EXPECT_EQ(f.copied, std::vector<std::string>{"world"});
  EXPECT_EQ(f.line->data, "hello world");
  EXPECT_EQ(f.line->selEnd, 11);  // the selection stays
  // With no selection the copy hook isn't called at all, rather than called with an empty string.
  LineFixture g(20, "hello", 2);
  EXPECT_FALSE(g.Key(kbCtrlIns));
  EXPECT_TRUE(g.copied.empty());
}

TEST(InputLineClipboard, ShiftDelCopiesTheSelectionThenDeletesAsDel) {
  LineFixture f(20, "hello world", 0, 0, 6);
  EXPECT_TRUE(f.Key(kbShiftDel, kbLeftShift));
  EXPECT_EQ(f.copied, std::vector<std::string>{"hello "});
  EXPECT_EQ(f.line->data, "world");
  // Without a selection the character at the cursor goes, as with Del: position 1 of "hello" gives
  // "hllo".
  LineFixture g(20, "hello", 1);
  EXPECT_TRUE(g.Key(kbShiftDel, kbLeftShift));
  EXPECT_TRUE(g.copied.empty());
  EXPECT_EQ(g.line->data, "hllo");
}

TEST(InputLinePicker, CtrlPInsertsThePickedCharacterAsTyped) {
  struct Case { std::optional<char> picked; bool overwrite; std::string result; };
  const Case cases[] = {
      {'Q', false, "abQc"},
      {'\xC4', false, "ab\xC4" "c"},  // a box-drawing line, which no key types
      {'Q', true, "abQ"},             // overwrite mode replaces the character
      {std::nullopt, false, "abc"},   // cancelled
  };
  for (const Case& c : cases) {
    LineFixture f(20, "abc", 2);
    f.picked = c.picked;
    // `sfCursorIns` switched on means overwrite here, so "abc" at position 2 becomes "abQ".
    f.line->SetState(sfCursorIns, c.overwrite);
    // The key counts as taken even when the picker is cancelled.
    EXPECT_TRUE(f.Key(kbCtrlP));
    EXPECT_EQ(f.line->data, c.result);
  }
  // Without a picker installed nothing happens.
  LineFixture g(20, "abc", 2);
  // The hook is cleared only now because the constructor of `g` has just installed one.
  EditHooks().pickChar = nullptr;
  g.Key(kbCtrlP);
  EXPECT_EQ(g.line->data, "abc");
}

}  // namespace
}  // namespace velmora
