// The name line's capitals (Latin and Cyrillic) and its look without the focus, its
// history icon, and the key-code line (codes, Cyrillic on the Latin key, Tab moving on,
// its stored form).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/keycode_input.h"
#include "core/ui/name_input.h"
#include "core_ui/widget_testutil.h"
#include "tv/dialog.h"
#include "tv/menuview.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

using testing::CharKey;
using testing::TypeText;
using testing::WidgetApp;

// A dialog with a name line (AutoCap on) and its history icon, then a plain line.
struct NameDialog {
  NameDialog() {
    dialog = new TDialog(TRect(0, 0, 50, 8), "Names");
    name = new NameInputLine(TRect(2, 2, 32, 3), 30);
    dialog->Insert(name);
    icon = new NameHistory(TRect(32, 2, 35, 3), name, 1);
    dialog->Insert(icon);
    name->companion = icon;
    name->autoCap = true;
    other = new TInputLine(TRect(2, 4, 20, 5), 10);
    dialog->Insert(other);
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  NameInputLine* name;
  NameHistory* icon;
  TInputLine* other;
};

// CP866 texts: иван петров, Иван Петров, ё, Ё.
const std::string kIvanPetrov = "\xA8\xA2\xA0\xAD \xAF\xA5\xE2\xE0\xAE\xA2";
const std::string kIvanPetrovCapitals = "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2";

TEST(NameInputLine, AutoCapCapitalisesWordStartsUntilTheUserTypesACapital) {
  struct Case { std::string typed; std::string text; bool autoCapAfter; };
  const Case cases[] = {
      {"john smith", "John Smith", true},
      {"John smith", "John smith", false},   // his own capital switches it off for good
      {kIvanPetrov, kIvanPetrovCapitals, true},
      {"a \xF1", "A \xF1", true},            // ё after a blank stays ё
      {"\x8F\xA5\xE2\xE0 \xA8", "\x8F\xA5\xE2\xE0 \xA8", false},  // Петр и: capital first
  };
  for (const Case& c : cases) {
    WidgetApp h;
    NameDialog nd;
    TypeText(*h.driver, c.typed);
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(nd.dialog);
    EXPECT_EQ(nd.name->data, c.text) << c.typed;
    EXPECT_EQ(nd.name->autoCap, c.autoCapAfter) << c.typed;
    delete nd.dialog;
  }
}

TEST(NameInputLine, ALetterInTheMiddleOfAWordIsNotCapitalised) {
  WidgetApp h;
  NameDialog nd;
  TypeText(*h.driver, "jon");
  h.driver->PushKey(kbLeft);
  TypeText(*h.driver, "h");
  h.driver->PushKey(kbHome);
  TypeText(*h.driver, "x");  // the start of the text: capital
  h.driver->PushKey(kbEsc);
  h.app->deskTop->ExecView(nd.dialog);
  EXPECT_EQ(nd.name->data, "XJohn");
  delete nd.dialog;
}

TEST(NameInputLine, RetypingASelectedTextStartsWithACapital) {
  WidgetApp h;
  NameDialog nd;
  nd.name->data = "old name";
  nd.name->SelectAll(true);
  TypeText(*h.driver, "mary");
  h.driver->PushKey(kbEsc);
  h.app->deskTop->ExecView(nd.dialog);
  EXPECT_EQ(nd.name->data, "Mary");
  delete nd.dialog;
}

TEST(NameInputLine, WithoutTheFocusItLooksLikePlainTextAndItsIconIsBlank) {
  WidgetApp h;
  NameDialog nd;
  nd.name->data = "A long name that does not fit the line at all";
  h.app->deskTop->Insert(nd.dialog);
  TPoint at = nd.name->MakeGlobal({0, 0});
  TPoint iconAt = nd.icon->MakeGlobal({0, 0});
  auto rowText = [&](int x, int width) {
    std::string cells;
    for (int i = 0; i < width; ++i) cells += static_cast<char>(h.driver->CharAt(x + i, at.y));
    return cells;
  };
  // Focused: the input line's own look, with the arrow of more text; the icon shows.
  h.app->FlushScreen();
  EXPECT_EQ(h.driver->CharAt(iconAt.x + 1, iconAt.y), 0x19);
  // Focus on the other line: a blank, the text cut, no arrow, in the dialog's text colour.
  nd.other->Focus();
  h.app->FlushScreen();
  EXPECT_EQ(rowText(at.x, 30), " A long name that does not fit");
  EXPECT_EQ(h.driver->AttrAt(at.x + 29, at.y), nd.dialog->MapColor(6));
  EXPECT_EQ(h.driver->AttrAt(at.x + 1, at.y), nd.dialog->MapColor(6));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(h.driver->CharAt(iconAt.x + x, iconAt.y), ' ') << x;
  EXPECT_EQ(h.driver->AttrAt(iconAt.x + 1, iconAt.y), nd.dialog->MapColor(6));
  delete nd.dialog;
}

// A dialog with a key-code line and a plain line after it.
struct KeyDialog {
  KeyDialog() {
    dialog = new TDialog(TRect(0, 0, 40, 8), "Key");
    code = new KeyCodeInput(TRect(2, 2, 12, 3), 6);
    dialog->Insert(code);
    other = new TInputLine(TRect(2, 4, 12, 5), 6);
    dialog->Insert(other);
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  KeyCodeInput* code;
  TInputLine* other;
};

TEST(KeyCodeInput, AKeyShowsItsCodeOnTheLatinKey) {
  struct Case { uint16_t key; const char* text; };
  const Case cases[] = {
      {kbCtrlA, "7681"},          // 1E01h
      {0x10A9, "4177"},           // й on the Q key: the code of Q, 1051h
      {CharKey('q'), "4177"},
      {kbF1, "15104"},
      {kbEnter, "7181"},          // every key but Tab and the lone Alt is a binding
  };
  for (const Case& c : cases) {
    WidgetApp h;
    KeyDialog kd;
    h.driver->PushKey(c.key);
    h.driver->PushKey(kbLoneAlt);  // ignored
    h.driver->PushKey(kbTab);      // moves on
    TypeText(*h.driver, "x");
    h.driver->PushKey(kbEsc);
    h.app->deskTop->ExecView(kd.dialog);
    EXPECT_EQ(kd.code->data, c.text) << c.key;
    EXPECT_EQ(kd.other->data, "x") << c.key;
    delete kd.dialog;
  }
}

TEST(KeyCodeInput, StoredAsAPlainInputLineUnderItsOwnNumber) {
  RegisterResourceTypes();
  KeyCodeInput line(TRect(1, 2, 7, 3), 5);
  line.data = "7681";
  const std::vector<uint8_t> expected = {
      0x6C, 0x08, 0x00, 0x00,                          // type 2156
      1, 0, 0, 0, 2, 0, 0, 0,                          // origin
      6, 0, 0, 0, 1, 0, 0, 0,                          // size
      0, 0, 0, 0, 0, 0, 0, 0,                          // cursor
      0x00, 0x20, 0x00, 0x00,                          // growMode, dragMode, helpCtx
      0x03, 0x00, 0x05, 0x00, 0x31, 0x01,              // state, options, eventMask
      5, 0, 0, 0,                                      // maxLen
      4, '7', '6', '8', '1',                           // text
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // positions and selection
      0, 0, 0, 0,                                      // no validator
  };
  std::unique_ptr<KeyCodeInput> back = testing::StoreAndLoadBack<KeyCodeInput>(line, expected);
  ASSERT_TRUE(back != nullptr);
  EXPECT_EQ(back->data, "7681");
  EXPECT_EQ(back->maxLen, 5);
}

}  // namespace
}  // namespace velmora
