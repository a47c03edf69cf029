// List boxes edited by commands: delete, insert and edit through the entry dialogs, a
// sorted list keeping its order (an edited string is taken out and inserted again), the
// dialog passing the commands on to its plain list boxes, and help inside a dialog.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tv/dialog_testutil.h"
#include "tv/edit_hooks.h"
#include "tv/listbox.h"

namespace velmora::testing {
namespace {

// The tests drive a list box through commands, sent either to the box itself (`ToBox`) or to the
// dialog around it (`ToDialog`), and compare the strings, range and focus left behind. Inserting
// and editing ask for text through the shared `stringDialog` hook, which `ListFixture` answers
// from `answer` while recording the dialog number and the starting text. `answer` must thus be set
// before the command is sent. The last two tests leave lists aside and check that a help command
// given to a dialog gets to the application's `HandleEvent`.
std::vector<std::string> Texts(const TCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(StrItem(c.At(i)));
  return out;
}

// A dialog with a list box and Delete / Insert buttons; the entry dialogs answer with
// `answer` (or are cancelled when it is empty) and record which dialog was asked.
struct ListFixture {
  // The box takes ownership of `list`, so callers pass a fresh collection and don't free it. The
  // button is selected last to keep the box from being the focused view: a command given to the
  // dialog then changes the box only if the dialog passes it on.
  explicit ListFixture(TCollection* list, uint16_t listOptions = ofListEdit | ofListEditAlt) {
    dialog = new TDialog(TRect(0, 0, 40, 14), "List");
    box = new TListBox(TRect(2, 2, 20, 10), 1, nullptr);
    box->options |= listOptions;
    dialog->Insert(box);
    del = new TButton(TRect(22, 2, 34, 4), "~D~elete", cmListDelete, bfNormal);
    dialog->Insert(del);
    h.app->deskTop->Insert(dialog);
    box->NewList(list, true);
    del->Select();
    // `seen` is stored before the answer is looked at, so it holds the text offered even for a
    // cancelled dialog. On cancel `text` stays as it was.
    EditHooks().stringDialog = [this](int number, std::string& text) {
      asked.push_back(number);
      seen = text;
      if (!answer) return false;
      text = *answer;
      return true;
    };
  }
  // The hook captures `this`, so it must not outlive the fixture.
  ~ListFixture() { EditHooks() = TEditHooks{}; }
  // A command as the box's own key or button would send it (to the box itself).
  void ToBox(uint16_t command) { message(box, evCommand, command, nullptr); }
  // A command arriving at the dialog from a button.
  bool ToDialog(uint16_t command) {
    TEvent e = TEvent::Command(evCommand, command);
    dialog->HandleEvent(e);
    return e.what == evNothing;
  }
  HeadlessApp h;
  TDialog* dialog;
  TListBox* box;
  TButton* del;
  std::vector<int> asked;
  std::string seen;
  std::optional<std::string> answer;
};

// The order of `texts` doesn't matter, since the collection places each string itself: "kilo",
// "alpha", "delta" is stored as alpha, delta, kilo. The caller gets a bare pointer and hands it to
// a box that owns it.
TCollection* Sorted(std::initializer_list<const char*> texts) {
  auto* c = new TStringCollection(10, 10);
  for (const char* t : texts) c->Insert(NewStr(t));
  return c;
}

// Keeps the strings in the order given, so indexes in the tests follow the argument list.
TCollection* Unsorted(std::initializer_list<const char*> texts) {
  auto* c = new TCollection(10, 10, ItemKind::kStrings);
  for (const char* t : texts) c->Insert(NewStr(t));
  return c;
}

TEST(ListBoxEdit, AnEditedStringInASortedListMovesToItsPlace) {
  // `focus` indexes the sorted list alpha, delta, kilo. Case one takes out "alpha" and puts "zulu"
  // at the end, index 2; case two turns "kilo" into "bravo" at index 1. In the third "alpha" is
  // already out when "kilo" is refused as a duplicate, so the list shrinks to two strings and the
  // focus stays at 0.
  struct Case { int focus; const char* answer; std::vector<std::string> after; int focusAfter; };
  const Case cases[] = {
      {0, "zulu", {"delta", "kilo", "zulu"}, 2},
      {2, "bravo", {"alpha", "bravo", "delta"}, 1},
      {0, "kilo", {"delta", "kilo"}, 0},  // a duplicate is not let in
  };
  for (const Case& c : cases) {
    ListFixture f(Sorted({"kilo", "alpha", "delta"}));
    f.box->FocusItem(c.focus);
    f.answer = c.answer;
    f.ToBox(cmListEdit);
    EXPECT_EQ(Texts(*f.box->List()), c.after) << c.answer;
    EXPECT_EQ(f.box->Range(), static_cast<int>(c.after.size()));
    EXPECT_EQ(f.box->Focused(), c.focusAfter) << c.answer;
    EXPECT_EQ(f.asked, std::vector<int>{kListEntryDialog});
  }
}

TEST(ListBoxEdit, EditKeepsTheIndexOfAnUnsortedListAndCancelChangesNothing) {
  ListFixture f(Unsorted({"one", "two", "three"}));
  f.box->FocusItem(1);
  f.answer = "TWO";
  f.ToBox(cmListEdit);
  EXPECT_EQ(f.seen, "two");  // the dialog starts on the focused string
  EXPECT_EQ(Texts(*f.box->List()), (std::vector<std::string>{"one", "TWO", "three"}));
  // An empty `answer` makes the hook return false, which stands for a cancelled dialog.
  f.answer.reset();
  f.ToBox(cmListEdit);
  EXPECT_EQ(Texts(*f.box->List()), (std::vector<std::string>{"one", "TWO", "three"}));
}

TEST(ListBoxEdit, InsertUsesItsDialogAndTheListsOrder) {
  ListFixture f(Sorted({"alpha", "kilo"}));
  f.answer = "delta";
  f.ToBox(cmListInsert);
  f.answer = "bravo";
  // The alternative insert command differs in the dialog number it asks for; the string still goes
  // to its sorted place.
  f.ToBox(cmListInsertAlt);
  EXPECT_EQ(Texts(*f.box->List()), (std::vector<std::string>{"alpha", "bravo", "delta", "kilo"}));
  EXPECT_EQ(f.asked, (std::vector<int>{kListEntryDialog, kListEntryAltDialog}));
  EXPECT_EQ(f.box->Range(), 4);
  f.answer = "alpha";  // a duplicate: refused, nothing lost
  f.ToBox(cmListInsert);
  EXPECT_EQ(f.box->Range(), 4);
  ListFixture g(Unsorted({"b", "a"}));
  g.answer = "c";
  g.ToBox(cmListInsert);
  EXPECT_EQ(Texts(*g.box->List()), (std::vector<std::string>{"b", "a", "c"}));  // appended
}

TEST(ListBoxEdit, TheDialogsDeleteButtonRemovesTheFocusedStringWithoutAQuestion) {
  ListFixture f(Unsorted({"one", "two", "three"}));
  f.box->FocusItem(2);
  EXPECT_TRUE(f.ToDialog(cmListDelete));
  EXPECT_EQ(Texts(*f.box->List()), (std::vector<std::string>{"one", "two"}));
  // Deleting the last string, index 2, moves the focus back to the new last one, index 1.
  EXPECT_EQ(f.box->Focused(), 1);
  EXPECT_TRUE(f.asked.empty());
  f.ToDialog(cmListDelete);
  f.ToDialog(cmListDelete);
  EXPECT_EQ(f.box->Range(), 0);
  f.ToDialog(cmListDelete);  // an empty list: nothing happens
  EXPECT_EQ(f.box->Range(), 0);
}

TEST(ListBoxEdit, WhichBoxesTheDialogPassesTheCommandsTo) {
  // Adds nothing to `TListBox`; only its type differs, and that alone stops the dialog from
  // forwarding to it.
  class OwnList : public TListBox {
   public:
    using TListBox::TListBox;
  };
  // `forwarded` tells whether a delete sent to the dialog reaches the box, `direct` whether one
  // sent to the box itself works. The two differ for boxes with `ofListNoForward` and for
  // `OwnList`, which obey only the direct command.
  struct Case { const char* what; uint16_t options; bool ownClass; bool forwarded; bool direct; };
  const Case cases[] = {
      {"3000h", ofListEdit | ofListEditAlt, false, true, true},
      {"1000h", ofListEdit, false, true, true},
      {"800h with 3000h", ofListNoForward | ofListEdit | ofListEditAlt, false, false, true},
      {"800h alone", ofListNoForward, false, false, true},
      {"no edit bits", 0, false, false, false},
      {"a list class of its own", ofListEdit, true, false, true},
  };
  for (const Case& c : cases) {
    ListFixture f(Unsorted({"one", "two"}), 0);
    TListBox* box = f.box;
    if (c.ownClass) {
      box = new OwnList(TRect(2, 11, 20, 12), 1, nullptr);
      f.dialog->Insert(box);
      box->NewList(Unsorted({"one", "two"}), true);
      // The fixture's plain box loses its options so that it can't take the command in place of
      // the box under test.
      f.box->options = 0;
      f.del->Select();  // the focused view would obey it anyway
    }
    box->options |= c.options;
    f.ToDialog(cmListDelete);
    EXPECT_EQ(box->Range(), c.forwarded ? 1 : 2) << c.what;
    message(box, evCommand, cmListDelete, nullptr);
    // Both deletes add up: with 3000h the range goes 2, 1, 0, with 800h 2, 2, 1, and without edit
    // bits it stays 2.
    EXPECT_EQ(box->Range(), (c.forwarded ? 1 : 2) - (c.direct ? 1 : 0)) << c.what;
  }
}

TEST(DialogHelp, HelpInsideAModalDialogReachesTheApplication) {
  class HelpApp : public TApplication {
   public:
    using TApplication::TApplication;
    void HandleEvent(TEvent& event) override {
      // The base class goes first, so only a help command it left uncleared is recorded.
      TApplication::HandleEvent(event);
      if (event.what == evCommand && event.message.command == cmHelp) {
        helpContexts.push_back(deskTop->current != nullptr ? deskTop->current->GetHelpCtx() : 0);
        ClearEvent(event);
      }
    }
    std::vector<uint16_t> helpContexts;
  };
  auto d = std::make_unique<THeadlessDriver>();
  // The pointer is taken before the driver is moved into the application, as the test still needs
  // it to queue events.
  THeadlessDriver* driver = d.get();
  HelpApp app(std::move(d));
  auto* dialog = new TDialog(TRect(0, 0, 30, 8), "Help");
  dialog->helpCtx = 42;
  driver->PushEvent(TEvent::Command(evCommand, cmHelp));
  // Esc is queued behind the help command to end the modal run, which would otherwise have no
  // event to close it.
  driver->PushKey(kbEsc);
  EXPECT_EQ(app.deskTop->ExecView(dialog), cmCancel);
  EXPECT_EQ(app.helpContexts, std::vector<uint16_t>{42});
  delete dialog;
}


TEST(DialogHelp, HelpStillReachesTheApplicationAfterAHelpRunEndedByAnException) {
  class ThrowingHelpApp : public TApplication {
   public:
    using TApplication::TApplication;
    void HandleEvent(TEvent& event) override {
      TApplication::HandleEvent(event);
      if (event.what == evCommand && event.message.command == cmHelp) {
        // The event is cleared before the throw, so the first call has already consumed it when
        // the exception leaves.
        ClearEvent(event);
        if (++calls == 1) throw std::runtime_error("help failed");
      }
    }
    int calls = 0;
  };
  ThrowingHelpApp app(std::make_unique<THeadlessDriver>());
  TDialog dialog(TRect(0, 0, 30, 8), "Help");
  for (int run = 0; run < 2; ++run) {
    // Each run needs a new event because the handler clears the one it gets.
    TEvent help = TEvent::Command(evCommand, cmHelp);
    try {
      dialog.HandleEvent(help);
    } catch (const std::runtime_error&) {
    }
  }
  // The first run throws and the second doesn't. A count of 1 would mean that the exception left
  // something behind that blocks later help commands.
  EXPECT_EQ(app.calls, 2);
}

}  // namespace
}  // namespace velmora::testing
