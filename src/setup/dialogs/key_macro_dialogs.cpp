// The key-macro dialogs.
#include "setup/dialogs/key_macro_dialogs.h"

#include <cstdlib>
#include <optional>

#include "core/keyname.h"
#include "core/resid.h"
#include "core/strutil.h"
#include "core/ui/keycode_input.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "tv/cluster.h"
#include "tv/commands.h"
#include "tv/program.h"

namespace velmora {
namespace {

// Lets the user list, bind and edit key macros through three nested dialogs. KeyMacroDialog owns
// the flow and runs AskKeys for one entry, whose KeysDialog can open MacrosDialog to delete single
// recorded keys. The key list is passed down by pointer and changed at once, so editing an entry
// hands over a copy and moves it into the macro after OK. A fresh recording waits in recorded_
// until the dialog is idle, and is then named and inserted or freed. Playback of a macro is
// stopped before its keys are replaced or freed.
constexpr uint16_t kKeyMacroHelp = 3029;

// The members follow the order in which KeysDialog inserts its data views: name line, key line,
// check boxes.
struct KeysRecord {
  std::string name, keyText;
  uint32_t flags = 0;
};

// A null list gives an empty one, so the key dialog has a list to work on either way.
std::unique_ptr<LongIntList> CopyKeys(const LongIntList* keys) {
  auto copy = std::make_unique<LongIntList>(1, 1);
  if (keys != nullptr)
    for (int32_t i = 0; i < keys->Count(); ++i) copy->Append(keys->Value(i));
  return copy;
}

// Runs the key dialog on `rec` over `keys`; true (and `rec` changed) on cmOK.
bool AskKeys(KeysRecord& rec, bool selectName, LongIntList* keys) {
  // The dialog only borrows `keys`. Keys deleted in it are gone from that list even when this
  // function returns false, so a caller must not pass a list it wants to keep on cancel.
  std::unique_ptr<KeysDialog> d = PrepareKeysDialog(selectName, keys);
  DialogRecord data;
  data.AddString(rec.name, kKeysNameLength);
  data.AddString(rec.keyText, kKeysKeyTextLength);
  data.AddNumber(rec.flags);
  // The dialog is handed over here, so d is empty afterwards and the answers are read from data.
  const uint16_t result = RunDialog(d.release(), &data);
  if (result != cmOK) return false;
  // The indexes are those of the Add calls above.
  rec = {data.String(0), data.String(1), data.Number(2)};
  return true;
}

}  // namespace

// Without a frame of its own: the stored subviews bring theirs, and a second frame would
// shift the stored focus onto it.
KeysDialog::KeysDialog(const TRect& bounds, std::string title) : TDialog(bounds, std::move(title), nullptr) {}

KeysDialog::KeysDialog() : TDialog(TRect(0, 0, 60, 19), "Key") {
  options |= ofCentered;
  // Inserted before the name line, so SelectNext leads from this button to the name.
  // PrepareKeysDialog relies on that.
  Insert(new TButton(TRect(44, 2, 57, 4), "Ke~y~s", setup_commands::kShowMacroKeys, bfNormal));
  InsertLabelledInput(this, TRect(3, 3, 42, 4), kKeysNameLength, TRect(2, 2, 40, 3),
                      "~N~ame or command$$menu text");
  // The start key is pressed, not typed: the line shows the key's code.
  auto* key = new KeyCodeInput(TRect(3, 5, 11, 6), kKeysKeyTextLength);
  Insert(key);
  Insert(new TLabel(TRect(2, 4, 20, 5), "~S~tart key code", key));
  // Box i is bit i of the flags, which are stored in the macro as they are. "Area list" is 1,
  // "Autostart" is 32 and "Run after editing" is 256. Reordering the captions would change the
  // meaning of saved macros.
  auto* flags = new TCheckBoxes(TRect(3, 7, 42, 16),
                                {"~A~rea list", "~E~ditor", "~R~eader", "Message ~l~ist",
                                 "~H~elp views", "A~u~tostart", "Rel~o~ad exchange file",
                                 "Run ~b~efore editing", "Run a~f~ter editing"});
  Insert(flags);
  // Literal captions: velmora.dlg stores this layout before any language file exists.
  Insert(new TButton(TRect(44, 12, 57, 14), "O~K~", cmOK, bfDefault));
  Insert(new TButton(TRect(44, 14, 57, 16), "Cancel", cmCancel, bfNormal));
  SelectNext(false);
}

void KeysDialog::HandleEvent(TEvent& event) {
  // The subviews get the event first. If one of them uses it up, event.what is no longer evCommand
  // and the test below fails.
  TDialog::HandleEvent(event);
  if (event.what == evCommand && event.message.command == setup_commands::kShowMacroKeys) {
    // With no keys nothing opens, but the command is still cleared.
    if (Keys != nullptr && Keys->Count() > 0) RunDialog(new MacrosDialog(*Keys));
    ClearEvent(event);
  }
}

TButton* KeysDialog::KeysButton() {
  // The keys button is the first control (the first inserted, the last in Z-order).
  TButton* first = nullptr;
  ForEach([&](TView* v) {
    // Found by its command and not by position, so this works on a stored layout as well as on the
    // built-in one.
    if (auto* b = dynamic_cast<TButton*>(v); b != nullptr && b->command == setup_commands::kShowMacroKeys)
      first = b;
  });
  return first;
}

// The empty bounds and title are only there until Load fills the dialog from the stream.
TObject* KeysDialog::Build(TStream& s) {
  auto* d = new KeysDialog(TRect(), std::string());
  d->Load(s);
  return d;
}

void RegisterKeysDialogType() {
  // The static local makes the registration run once, however often a key dialog is prepared.
  static const bool registered = RegisterType(kStreamKeysDialog, "KeysDialog", &KeysDialog::Build);
  if (!registered) std::abort();  // the number is ours: a refusal is a programming error
}

std::unique_ptr<KeysDialog> PrepareKeysDialog(bool selectName, LongIntList* keys) {
  // Must come before the load, or the stream could not build a KeysDialog from its type number.
  RegisterKeysDialogType();
  TObject* stored = LoadDialog(dlgKeyMacro);
  // The cast gives null for another class as well as for a failed load. Deleting a null `stored`
  // below does nothing.
  std::unique_ptr<KeysDialog> d(dynamic_cast<KeysDialog*>(stored));
  if (!d) {
    delete stored;  // the file's object 29 is not yet the key dialog
    d = std::make_unique<KeysDialog>();
  }
  d->Keys = keys;
  if (TButton* button = d->KeysButton()) {
    button->SetState(sfDisabled, keys == nullptr || keys->Count() == 0);
    // The stored layout may have its focus on this button, and a disabled view should not keep it.
    if (button->GetState(sfDisabled) && d->current == button) d->SelectNext(false);
  }
  d->helpCtx = kKeyMacroHelp;
  // If the button was disabled above, the focus has already left it and this test fails, so the
  // focus doesn't skip past the name line.
  if (selectName && d->current == d->KeysButton()) d->SelectNext(false);  // on to the name line
  return d;
}

MacroListViewer::MacroListViewer(const TRect& bounds, TScrollBar* vScrollBar, LongIntList& keys)
    : TListViewer(bounds, 1, nullptr, vScrollBar), keys_(keys) {
  SetRange(keys_.Count());
}

std::string MacroListViewer::GetText(int item, int maxLen) {
  (void)maxLen;
  // An empty text for a row outside the list keeps Value from being called with a bad index.
  if (item < 0 || item >= keys_.Count()) return {};
  return KeyName(static_cast<uint16_t>(keys_.Value(item)));
}

MacrosDialog::MacrosDialog(LongIntList& keys) : TDialog(TRect(0, 0, 35, 15), "Macros"), keys_(keys) {
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(20, 3, 21, 13));
  list = new MacroListViewer(TRect(3, 3, 20, 13), bar, keys_);
  InsertListParts(this, list, bar, TRect(2, 2, 18, 3), LangStr(187));
  Insert(new TButton(TRect(22, 3, 32, 5), LangStr(20), cmListDelete, bfNormal));
  Insert(new TButton(TRect(22, 5, 32, 7), LangStr(16), cmOK, bfDefault));
  SelectNext(false);
}

void MacrosDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmListDelete) {
    if (keys_.Count() > 0 && list->Focused() < keys_.Count()) {
      // Changes the caller's list at once, with no way back in this dialog. The range is set right
      // after, so that the list viewer doesn't count the removed row.
      keys_.AtDelete(list->Focused());
      list->SetRange(keys_.Count());
      DrawView();
    }
    ClearEvent(event);
  }
}

KeyMacroListBox::KeyMacroListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar, [](const TObject& o, int width) {
        const auto& m = static_cast<const KeyMacro&>(o);
        return KeyMacroRowText(m.Name, m.Key, width);
      }) {}

KeyMacroDialog::KeyMacroDialog(TCollection& macros, MacroPlayback* playback,
                               std::unique_ptr<LongIntList> recorded)
    : TDialog(TRect(0, 0, 51, 13), LangStr(64)),
      macros_(macros), playback_(playback), recorded_(std::move(recorded)) {
  options |= ofCentered;
  helpCtx = kKeyMacroHelp;
  auto* bar = new TScrollBar(TRect(36, 3, 37, 11));
  list = new KeyMacroListBox(TRect(3, 3, 36, 11), bar);
  InsertListParts(this, list, bar, TRect(2, 2, 10, 3), LangStr(65));
  InsertButtonColumn(this, 38, 3,
                     {{LangStr(16), cmOK, bfDefault}, {LangStr(19), cmListInsert},
                      {LangStr(15), cmListEdit}, {LangStr(20), cmListDelete}});
  list->Show(&macros_);
  list->SetRange(macros_.Count());
  SelectNext(false);
}

void KeyMacroDialog::NameRecording() {
  // Taking the list out first leaves recorded_ null, so later idle events don't ask for the name
  // again.
  std::unique_ptr<LongIntList> keys = std::move(recorded_);
  KeysRecord rec{"Macro", "", 0};
  if (!AskKeys(rec, true, keys.get())) return;  // the recording is freed
  macros_.Insert(new KeyMacro(rec.name, StrToInt(rec.keyText), static_cast<int32_t>(rec.flags),
                              std::move(keys)));
  list->ListChanged(macros_.Count() - 1);
}

void KeyMacroDialog::InsertEntry() {
  // The list starts empty but not null, so the new macro has a key list and the keys button is
  // disabled.
  auto keys = std::make_unique<LongIntList>(1, 1);
  KeysRecord rec;
  if (!AskKeys(rec, false, keys.get())) return;
  macros_.Insert(new KeyMacro(rec.name, StrToInt(rec.keyText), static_cast<int32_t>(rec.flags),
                              std::move(keys)));
  list->ListChanged(macros_.Count() - 1);
}

void KeyMacroDialog::EditEntry() {
  const int index = list->Focused();
  if (index < 0 || index >= macros_.Count()) return;
  KeyMacro& m = ItemAt<KeyMacro>(macros_, index);
  std::unique_ptr<LongIntList> keys = CopyKeys(m.Keys.get());
  // Name and key number are cut to what the two input lines can hold.
  KeysRecord rec{m.Name.substr(0, kKeysNameLength),
                 std::to_string(m.Key).substr(0, kKeysKeyTextLength), static_cast<uint32_t>(m.Flags)};
  if (!AskKeys(rec, false, keys.get())) return;
  // The dialog may have been opened by this very macro: it stops before its keys change.
  if (playback_ != nullptr && playback_->IsPlaying(m.Keys.get())) playback_->StopPlayback();
  m.Name = rec.name;
  m.Key = StrToInt(rec.keyText);
  m.Flags = static_cast<int32_t>(rec.flags);
  // An entry without a key list stays without one. The dialog then worked on the empty list from
  // CopyKeys, which is dropped here.
  if (m.Keys) m.Keys = std::move(keys);
  list->DrawView();
}

void KeyMacroDialog::DeleteEntry() {
  const int index = list->Focused();
  if (index < 0 || index >= macros_.Count()) return;
  // AtFree destroys the macro together with its keys, and playback would go on reading them.
  if (playback_ != nullptr && playback_->IsPlaying(ItemAt<KeyMacro>(macros_, index).Keys.get()))
    playback_->StopPlayback();
  macros_.AtFree(index);
  list->ListChanged(index);
}

void KeyMacroDialog::HandleEvent(TEvent& event) {
  // An idle event arrives once the dialog is running, so the name is asked on top of the visible
  // list.
  if (event.what == evNothing && recorded_) {
    NameRecording();
    return;
  }
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmListInsert: InsertEntry(); break;
      case cmListEdit: EditEntry(); break;
      case cmListDelete: DeleteEntry(); break;
      default: TDialog::HandleEvent(event); return;
    }
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

// `playback` may be null, in which case editing and deleting skip the check for a playing macro.
void RunKeyMacroDialog(SetupData& setup, MacroPlayback* playback) {
  RunDialog(new KeyMacroDialog(*setup.Lists.KeyMacros, playback));
}

// Takes over the recording. If the name is confirmed it belongs to the new macro in the setup's
// list.
void StoreRecordedMacro(SetupData& setup, std::unique_ptr<LongIntList> recorded,
                        MacroPlayback* playback) {
  RunDialog(new KeyMacroDialog(*setup.Lists.KeyMacros, playback, std::move(recorded)));
}

}  // namespace velmora
