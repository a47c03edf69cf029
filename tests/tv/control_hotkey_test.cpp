// Hotkeys of labels, buttons and clusters by the CP866 rule (a Cyrillic hotkey letter
// counts as the Latin key it sits on), and the arrow keys moving between buttons.
#include <gtest/gtest.h>

#include "tv/dialog_testutil.h"

namespace velmora::testing {
namespace {

constexpr uint16_t cmArchive = 1500;
constexpr uint16_t kbAltF = 0x2100, kbAltAKey = 0x1E00;

struct HotkeyDialog {
  HotkeyDialog() {
    dialog = new TDialog(TRect(0, 0, 50, 12), "Keys");
    name = new TInputLine(TRect(12, 2, 30, 3), 20);
    dialog->Insert(new TLabel(TRect(2, 2, 11, 3), "~\x94~\xA0\xA9\xAB", name));  // "Файл": Ф on the A key
    dialog->Insert(name);
    archive = new TButton(TRect(2, 5, 14, 7), "~\x80~\xE0\xE5\xA8\xA2", cmArchive, bfNormal);  // "Архив": А on F
    dialog->Insert(archive);
    ok = new TButton(TRect(16, 5, 26, 7), "O~K~", cmOK, bfDefault);
    dialog->Insert(ok);
    cancel = new TButton(TRect(28, 5, 40, 7), "Cancel", cmCancel, bfNormal);
    dialog->Insert(cancel);
    h.app->deskTop->Insert(dialog);
    ok->Select();
  }
  HeadlessApp h;
  TDialog* dialog;
  TInputLine* name;
  TButton* archive;
  TButton* ok;
  TButton* cancel;
};

TEST(ControlHotkeys, CyrillicHotkeyLettersArePressedByTheirLatinKey) {
  struct Case { const char* what; uint16_t key; bool pressesArchive; bool focusesName; };
  const Case cases[] = {
      {"Alt with the key of А (F)", kbAltF, true, false},
      {"typed f", 'f', true, false},
      {"typed F", 'F', true, false},
      {"typed а is not the hotkey", 0xA0, false, false},
      {"Alt with the key of Ф (A) focuses the label's line", kbAltAKey, false, true},
      {"typed a", 'a', false, true},
      {"typed ф is not the hotkey", 0xE4, false, false},
  };
  for (const Case& c : cases) {
    HotkeyDialog d;
    TEvent e = TEvent::Key(c.key);
    d.dialog->HandleEvent(e);
    TEvent posted;
    d.h.app->GetEvent(posted);
    bool pressed = posted.what == evCommand && posted.message.command == cmArchive;
    EXPECT_EQ(pressed, c.pressesArchive) << c.what;
    EXPECT_EQ(d.name->GetState(sfFocused), c.focusesName) << c.what;
  }
}

TEST(ButtonArrows, ArrowsOnAFocusedButtonMoveTheFocusInTabOrder) {
  // Tab order: the name line, Archive, OK, Cancel (the label is not selectable).
  struct Case { uint16_t key; const char* expected; };
  for (Case c : {Case{kbRight, "cancel"}, Case{kbDown, "cancel"}, Case{kbLeft, "archive"},
                 Case{kbUp, "archive"}}) {
    HotkeyDialog d;
    TEvent e = TEvent::Key(c.key);
    d.dialog->HandleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    const char* now = d.dialog->current == d.cancel ? "cancel" : d.dialog->current == d.archive ? "archive" : "other";
    EXPECT_STREQ(now, c.expected) << std::hex << c.key;
  }
  // Left from the first button goes on to the control before it, the input line.
  HotkeyDialog d;
  d.archive->Select();
  TEvent left = TEvent::Key(kbLeft);
  d.dialog->HandleEvent(left);
  EXPECT_EQ(d.dialog->current, d.name);
  // In the input line the arrows are its own again.
  TEvent right = TEvent::Key(kbRight);
  d.dialog->HandleEvent(right);
  EXPECT_EQ(d.dialog->current, d.name);
}

}  // namespace
}  // namespace velmora::testing
