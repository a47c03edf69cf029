// The key-macro dialogs: the list of recorded macros, key bindings and user tools
// (KeyMacroDialog), the key dialog of one entry (KeysDialog, stored type 2158) and the
// list of an entry's recorded keys (MacrosDialog). Edits work on copies; the macro that
// plays is stopped before its keys are changed or freed.
//
//   RunKeyMacroDialog(setup, &shellMacros);                        // Setup menu
//   StoreRecordedMacro(setup, std::move(recorded), &shellMacros);  // recording stopped
#pragma once

#include <memory>

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/listviewer.h"

namespace velmora {

inline constexpr uint32_t kStreamKeysDialog = 2158;
// The key dialog's record: Name (counted, 80), KeyText (counted, 6), Flags (32 bits).
inline constexpr size_t kKeysNameOffset = 0;
inline constexpr size_t kKeysKeyTextOffset = 81;
inline constexpr size_t kKeysFlagsOffset = 88;
inline constexpr size_t kKeysRecordSize = 92;
inline constexpr size_t kKeysNameLength = 80, kKeysKeyTextLength = 6;

// What the shell tells the dialogs about macro playback (the shell's own state stays
// in the shell).
class MacroPlayback {
 public:
  virtual ~MacroPlayback() = default;
  // True while `keys` are being played.
  virtual bool IsPlaying(const LongIntList* keys) const = 0;
  virtual void StopPlayback() = 0;
};

// The key dialog: start key, name and flags of one entry, and a button that shows its
// recorded keys (Keys, not owned).
class KeysDialog : public TDialog {
 public:
  KeysDialog();  // the built-in layout
  // The load constructor: no frame, the stream holds it.
  KeysDialog(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return kStreamKeysDialog; }
  static TObject* Build(TStream& s);
  // The button with cmShowMacroKeys, or nullptr.
  TButton* KeysButton();
  LongIntList* Keys = nullptr;
};
void RegisterKeysDialogType();

// Loads dialog 29 (the built-in layout when the file holds another class) over `keys`;
// the keys button is disabled for an empty list; with selectName the focus moves on to
// the name line.
std::unique_ptr<KeysDialog> PrepareKeysDialog(bool selectName, LongIntList* keys);

// The recorded keys by name.
class MacroListViewer : public TListViewer {
 public:
  MacroListViewer(const TRect& bounds, TScrollBar* vScrollBar, LongIntList& keys);
  std::string GetText(int item, int maxLen) override;

 private:
  LongIntList& keys_;
};

// Deletes single keys from a key list.
class MacrosDialog : public TDialog {
 public:
  explicit MacrosDialog(LongIntList& keys);
  void HandleEvent(TEvent& event) override;
  MacroListViewer* list = nullptr;

 private:
  LongIntList& keys_;
};

// Macros and tools by their menu text, with their start key at the right.
class KeyMacroListBox : public ObjectListBox {
 public:
  KeyMacroListBox(const TRect& bounds, TScrollBar* vScrollBar);
};

class KeyMacroDialog : public TDialog {
 public:
  // With `recorded`, the dialog first asks for the name of that recording.
  KeyMacroDialog(TCollection& macros, MacroPlayback* playback,
                 std::unique_ptr<LongIntList> recorded = nullptr);
  void HandleEvent(TEvent& event) override;
  KeyMacroListBox* list = nullptr;

 private:
  void NameRecording();
  void InsertEntry();
  void EditEntry();
  void DeleteEntry();
  TCollection& macros_;
  MacroPlayback* playback_;
  std::unique_ptr<LongIntList> recorded_;
};

void RunKeyMacroDialog(SetupData& setup, MacroPlayback* playback);
// The store-the-recording mode: the recording goes into a new macro or is freed.
void StoreRecordedMacro(SetupData& setup, std::unique_ptr<LongIntList> recorded,
                        MacroPlayback* playback);

}  // namespace velmora
