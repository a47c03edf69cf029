// Single controls: static text wrapping and centring, parameter texts, the input line's
// editing, selection, scrolling, validator hook and data record, and button drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "tv/dialog_testutil.h"
#include "tv/validator.h"

namespace velmora {
namespace {

// Drives one control at a time and compares its public fields, its data record or the cells the
// headless driver holds with expected values. The wrapping, parameter text and data record tests
// call the code directly, with no screen. The input line's editing, display, mouse and validator
// tests share LineRig, which puts a focused line and an OK button in a dialog on the desktop.
// Events mostly go straight to the dialog's HandleEvent, so results can be checked as soon as it
// returns. Screen contents are read after FlushScreen, at positions converted by MakeGlobal.
TEST(StaticTextWrap, BreaksAtBlanksAndCarriageReturnsAndCentres) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::pair<int, std::string>> lines;  // column, characters
  };
  // Centring halves the free columns and rounds down: "mid" in 11 columns starts at (11 - 3) / 2 =
  // 4, and "ef" in 5 columns at (5 - 2) / 2 = 1.
  const std::vector<Case> cases = {
      {"one two three", 8, {{0, "one two"}, {0, "three"}}},
      {"first\rsecond", 20, {{0, "first"}, {0, "second"}}},
      {"first\r\nsecond", 20, {{0, "first"}, {0, "second"}}},  // LF skipped
      {"\x03" "mid\rleft", 11, {{4, "mid"}, {0, "left"}}},   // centring ends at CR
      {"\x03" "ab cd ef", 5, {{0, "ab cd"}, {1, "ef"}}},      // centres each wrapped line
      {"abcdefghij", 4, {{0, "abcd"}, {0, "efgh"}, {0, "ij"}}},  // long word cut
  };
  for (const Case& c : cases) {
    auto lines = WrapStaticText(c.text, c.width, 10);
    // Must be fatal: the loop below indexes c.lines by the number of lines returned.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].column, c.lines[i].first) << c.text << " line " << i;
      EXPECT_EQ(lines[i].chars, c.lines[i].second) << c.text << " line " << i;
    }
  }
  // At width 1 the four letters would need four lines; the row limit of 2 stops the wrapping
  // early.
  EXPECT_EQ(WrapStaticText("a b c d", 1, 2).size(), 2u);  // no more lines than rows
}

TEST(ParamText, FormatsNumbersFromItsRecordAndTextsFromCode) {
  TParamText t(TRect(0, 0, 30, 1), "%d of %d in %s", 3);
  // Three parameters of 4 bytes each make the 12-byte record.
  EXPECT_EQ(t.DataSize(), 12u);
  int32_t rec[3] = {5, 120, 0};
  t.SetData(rec);
  // A record carries numbers alone, so the 0 under %s prints as "0" and not as a string.
  EXPECT_EQ(t.GetText(), "5 of 120 in 0");
  t.SetParams({int32_t{7}, int32_t{9}, std::string("NETMAIL")});
  EXPECT_EQ(t.GetText(), "7 of 9 in NETMAIL");
}

// Drives one input line in a dialog on the screen by a list of keys.
struct LineRig {
  HeadlessApp h;
  TDialog* d;
  TInputLine* line;
  // The button gives SelectNext somewhere to move the focus and lets Enter press OK. Focus comes
  // last, once the line sits in a dialog that is on the desktop.
  explicit LineRig(int width, int maxLen) {
    d = new TDialog(TRect(0, 0, 40, 6), "L");
    line = new TInputLine(TRect(2, 2, 2 + width, 3), maxLen);
    d->Insert(line);
    d->Insert(new TButton(TRect(2, 3, 12, 5), "OK", cmOK, bfDefault));
    h.app->deskTop->Insert(d);
    line->Focus();
  }
  void Keys(std::initializer_list<TEvent> keys) {
    // Each event is copied, because HandleEvent takes a modifiable event and clears the ones it
    // uses.
    for (TEvent e : keys) d->HandleEvent(e);
  }
  std::string Shown() {
    h.app->FlushScreen();
    TPoint p = line->MakeGlobal({0, 0});
    std::string out;
    for (int x = 0; x < line->size.x; ++x) out += static_cast<char>(h.driver->CharAt(p.x + x, p.y));
    return out;
  }
};

// Going through unsigned char keeps the high byte of the key code zero. Where char is signed, A0h
// would otherwise widen to FFA0h, a different key.
TEvent Ch(char c) { return TEvent::Key(static_cast<uint16_t>(static_cast<unsigned char>(c))); }

TEST(InputLineEditing, TypingInsertOverwriteDeleteAndMaxLen) {
  struct Case {
    const char* what;
    std::vector<TEvent> keys;
    std::string data;
    int curPos;
  };
  // The Ctrl+S case traced: "ab" with the cursor at 2, left to 1, x gives "axb" with the cursor at
  // 2, right to 3, y gives "axby" with the cursor at 4.
  const std::vector<Case> cases = {
      {"typing appends", {Ch('a'), Ch('b'), Ch('c')}, "abc", 3},
      {"maxLen 5 stops typing", {Ch('1'), Ch('2'), Ch('3'), Ch('4'), Ch('5'), Ch('6')}, "12345", 5},
      {"insert in the middle", {Ch('a'), Ch('c'), TEvent::Key(kbLeft), Ch('b')}, "abc", 2},
      {"Ins switches to overwrite", {Ch('a'), Ch('b'), TEvent::Key(kbHome), TEvent::Key(kbIns), Ch('X')}, "Xb", 1},
      {"Backspace and Del", {Ch('a'), Ch('b'), Ch('c'), TEvent::Key(kbBack), TEvent::Key(kbHome), TEvent::Key(kbDel)}, "b", 0},
      {"Ctrl+S and Ctrl+D move like the arrows", {Ch('a'), Ch('b'), TEvent::Key(0x1F13), Ch('x'), TEvent::Key(0x2004), Ch('y')}, "axby", 4},
      {"Ctrl+Y clears", {Ch('a'), Ch('b'), TEvent::Key(0x1519)}, "", 0},
      {"Shift+Home selects, typing replaces the selection",
       {Ch('a'), Ch('b'), Ch('c'), TEvent::Key(kbHome, kbShift), Ch('z')}, "z", 1},
  };
  for (const Case& c : cases) {
    // A fresh rig for each case, so the overwrite mode, selection and text of one case don't reach
    // the next.
    LineRig rig(20, 5);
    for (TEvent e : c.keys) rig.d->HandleEvent(e);
    EXPECT_EQ(rig.line->data, c.data) << c.what;
    EXPECT_EQ(rig.line->curPos, c.curPos) << c.what;
  }
}

TEST(InputLineDisplay, ScrollsWithArrowsAtBothEndsAndSelectsAllOnFocus) {
  LineRig rig(8, 30);
  for (char c : std::string("abcdefghijkl")) {
    TEvent e = Ch(c);
    rig.d->HandleEvent(e);
  }
  // Eight cells: the left arrow, six characters, the cursor cell.
  EXPECT_EQ(rig.line->firstPos, 6);
  // Twelve characters are typed and the last six fit, so the first one shown is number 12 - 6 = 6,
  // the g.
  EXPECT_EQ(rig.Shown(), "\x11" "ghijkl ");
  rig.Keys({TEvent::Key(kbHome)});
  EXPECT_EQ(rig.line->firstPos, 0);
  EXPECT_EQ(rig.Shown(), " abcdef\x10");
  // Leaving and re-entering the line selects the whole text.
  rig.d->SelectNext(false);
  rig.line->Focus();
  EXPECT_EQ(rig.line->selStart, 0);
  EXPECT_EQ(rig.line->selEnd, 12);
  EXPECT_EQ(rig.line->curPos, 12);
}

TEST(InputLineMouse, DragSelectsAndDoubleClickSelectsAll) {
  LineRig rig(20, 30);
  rig.Keys({Ch('h'), Ch('e'), Ch('l'), Ch('l'), Ch('o')});
  rig.h.app->FlushScreen();
  // The drag is queued before the press is handled, because HandleEvent(down) follows the mouse
  // until the button is released and the checks come right after it.
  rig.h.driver->PushMouse(evMouseMove, rig.line->MakeGlobal({4, 0}));
  rig.h.driver->PushMouse(evMouseUp, rig.line->MakeGlobal({4, 0}));
  TEvent down;
  down.what = evMouseDown;
  down.mouse.where = rig.line->MakeGlobal({2, 0});
  rig.d->HandleEvent(down);
  // Text starts in the line's second column, so column 2 is position 1 and column 4 is position 3:
  // the drag selects "el".
  EXPECT_EQ(rig.line->selStart, 1);
  EXPECT_EQ(rig.line->selEnd, 3);
  TEvent dbl;
  dbl.what = evMouseDown;
  dbl.mouse.where = rig.line->MakeGlobal({2, 0});
  dbl.mouse.doubleClick = true;
  rig.d->HandleEvent(dbl);
  EXPECT_EQ(rig.line->selEnd, 5);
}

// Accepts digits only and reports a text shorter than two characters as invalid.
class TwoDigits : public TValidator {
 public:
  bool IsValidInput(std::string& s, bool) override {
    // An empty text passes, since no character in it is refused; the length is left to IsValid.
    return s.find_first_not_of("0123456789") == std::string::npos;
  }
  bool IsValid(const std::string& s) override { return s.size() >= 2; }
  void Error() override { ++errors; }
  int errors = 0;
};

TEST(InputLineValidator, RefusedInputIsUndoneAndAnInvalidTextKeepsTheDialogOpen) {
  LineRig rig(20, 10);
  auto* v = new TwoDigits;
  rig.line->SetValidator(v);
  // 4 is taken, x is undone, 2 makes "42" and Backspace leaves "4", one digit short of valid.
  rig.Keys({Ch('4'), Ch('x'), Ch('2'), TEvent::Key(kbBack)});
  EXPECT_EQ(rig.line->data, "4");
  // OK with one digit: Valid fails, the error is reported and the line keeps the focus.
  rig.h.driver->PushKey(kbEnter);
  rig.h.driver->PushKey(Ch('2').keyDown.keyCode);
  rig.h.driver->PushKey(kbEnter);
  EXPECT_EQ(testing::RunModal(rig.h, rig.d), cmOK);
  EXPECT_EQ(v->errors, 1);
  EXPECT_EQ(rig.line->data, "42");
  EXPECT_TRUE(rig.line->Valid(cmCancel));  // Cancel never asks
}

TEST(InputLineData, CountedStringOfMaxLenPlusOneBytes) {
  TInputLine line(TRect(0, 0, 10, 1), 6);
  ASSERT_EQ(line.DataSize(), 7u);
  // The length byte claims 9 characters but the record has room for 6, so reading must stop at
  // maxLen.
  unsigned char in[7] = {9, 'a', 'b', 'c', 'd', 'e', 'f'};  // length beyond maxLen is cut
  line.SetData(in);
  EXPECT_EQ(line.data, "abcdef");
  unsigned char out[7];
  // The filler shows that GetData writes the whole record: bytes left untouched after "xy" would
  // stay EEh and fail the comparison with zeros.
  std::memset(out, 0xEE, sizeof out);
  line.data = "xy";
  line.GetData(out);
  const unsigned char expected[7] = {2, 'x', 'y', 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, 7), 0);
}

TEST(ButtonDrawing, FaceTitleAndShadowAndThePressedState) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 30, 6), "B");
  auto* b = new TButton(TRect(2, 2, 12, 4), "O~K~", cmOK, bfDefault);
  d->Insert(b);
  h.app->deskTop->Insert(d);
  h.app->FlushScreen();
  TPoint p = b->MakeGlobal({0, 0});
  std::string top, bottom;
  for (int x = 0; x < 10; ++x) {
    top += static_cast<char>(h.driver->CharAt(p.x + x, p.y));
    bottom += static_cast<char>(h.driver->CharAt(p.x + x, p.y + 1));
  }
  // Ten columns: the title is centred in the face and the last column holds the shadow. The lower
  // shadow row starts at column 2.
  EXPECT_EQ(top, "    OK   \xDC");
  EXPECT_EQ(bottom, "  \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
  // The hotkey letter in the shortcut colour, the face in the selected colour (focused).
  EXPECT_EQ(h.driver->AttrAt(p.x + 5, p.y), static_cast<uint8_t>(b->GetColor(7)));
  EXPECT_EQ(h.driver->AttrAt(p.x + 4, p.y), static_cast<uint8_t>(b->GetColor(3)));
  EXPECT_EQ(h.driver->AttrAt(p.x, p.y), static_cast<uint8_t>(b->GetColor(8)));
  // A button whose command is disabled is disabled, and follows the command set.
  TView::DisableCommand(cmOK);
  // Built while cmOK is disabled, so the constructor itself must pick up the state.
  TButton off(TRect(0, 0, 10, 2), "OK", cmOK, bfNormal);
  EXPECT_TRUE(off.GetState(sfDisabled));
  // The command set is shared by all views, so this also restores cmOK for tests that run later in
  // the process.
  TView::EnableCommand(cmOK);
  // The button has no owner to pass the broadcast on, so the test hands it over directly.
  TEvent changed = TEvent::Command(evBroadcast, cmCommandSetChanged);
  off.HandleEvent(changed);
  EXPECT_FALSE(off.GetState(sfDisabled));
}

}  // namespace
}  // namespace velmora
