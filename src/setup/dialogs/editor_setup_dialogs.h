// The editor's setup dialogs, opened from the editor window's menu: the lists of edit
// macros (a key that types a text) and edit completions (an abbreviation replaced while
// typing), each edited in place through a one-row entry dialog over the chosen row;
// the paragraph margins (dialog 28), the editor options with the autosave interval
// (dialog 27) and the line to go to (dialog 26). A field that is not a number 0-99
// leaves its setting as it was, and what is stored is what the next start reads.
//
//   EditMacroDialog d(*setup.Lists.EditMacros, LangStr(130));
//   RunParagraphDialog(setup.Editor);
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_file.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/listviewer.h"

namespace velmora {

// Takes a key instead of typing it: every key but Enter, Tab, Shift+Tab, Esc and the
// arrows becomes the field's text as its 16-bit code in decimal, and the focus moves on.
class MacroKeyInput : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void HandleEvent(TEvent& event) override;
};

// The rows of an edit list, one more than its entries: the last row is empty and
// stands for a new entry. Del removes the focused entry; Enter or a double click opens
// the entry dialog over the focused row.
class EditListViewer : public TListViewer {
 public:
  EditListViewer(const TRect& bounds, TScrollBar* vScrollBar, TCollection& list, int separatorColumn);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // The list's count changed: the range is renewed and the list redrawn.
  void ListChanged();
  // The row of the focused item on the screen, counted from the list's first row.
  int FocusedRow() const { return focused - topItem; }

 protected:
  // The entry dialog over `rowOrigin` (screen coordinates of the row's column 0) for
  // item `index` (== Count(): a new entry); true when the list changed.
  virtual bool EditEntry(TPoint rowOrigin, int index) = 0;
  TCollection& list_;

 private:
  void OpenEntry();
  int separatorColumn_;
};

class EditMacroListViewer : public EditListViewer {
 public:
  EditMacroListViewer(const TRect& bounds, TScrollBar* vScrollBar, TCollection& macros);
  std::string GetText(int item, int maxLen) override;

 protected:
  bool EditEntry(TPoint rowOrigin, int index) override;
};

class EditCompletionListViewer : public EditListViewer {
 public:
  EditCompletionListViewer(const TRect& bounds, TScrollBar* vScrollBar, TCollection& completions);
  std::string GetText(int item, int maxLen) override;

 protected:
  bool EditEntry(TPoint rowOrigin, int index) override;
};

// The one-row dialog without frame or shadow: the separator in application palette
// entry 57, then its two input lines; Enter ends it with OK.
class EditEntryDialog : public TDialog {
 public:
  EditEntryDialog(TPoint origin, int separatorColumn, TInputLine* first, TInputLine* second);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  TInputLine* first;
  TInputLine* second;

 private:
  int separatorColumn_;
};
class EditMacroEntryDialog : public EditEntryDialog {
 public:
  explicit EditMacroEntryDialog(TPoint origin);
};
class EditCompletionEntryDialog : public EditEntryDialog {
 public:
  explicit EditCompletionEntryDialog(TPoint origin);
};

// The two list dialogs (37 x 11, centred).
class EditMacroDialog : public TDialog {
 public:
  EditMacroDialog(TCollection& macros, std::string title);
  EditMacroListViewer* list = nullptr;
};
class EditCompletionDialog : public TDialog {
 public:
  EditCompletionDialog(TCollection& completions, std::string title);
  EditCompletionListViewer* list = nullptr;
};

// Row texts (│ is B3h): a macro "15360 │ text"; a completion "abbrev       │ expansion".
std::string EditMacroRowText(int32_t key, const std::string& text);
std::string EditCompletionRowText(const std::string& abbreviation, const std::string& expansion);

// A setting field read as a number 0 to 99 of at most two digits; false for anything
// else (the setting then stays as it was).
[[nodiscard]] bool ReadSettingNumber(const std::string& text, int& value);

// cmEditMacroSetup and cmEditCompletionSetup: the list dialogs on the setup's lists.
void RunEditMacroSetup(SetupData& setup);
void RunEditCompletionSetup(SetupData& setup);
// cmParagraphSetup: dialog 28 on the margins; cmEditOptionsSetup: dialog 27 on the
// options and AutosaveMinutes. Both store on OK only; the command that ended them.
uint16_t RunParagraphDialog(EditorSetup& editor);
uint16_t RunEditOptionsDialog(EditorSetup& editor, SetupRecord& rec);
// cmGotoLine: dialog 26; the number typed, 0 when cancelled or not a number.
int32_t NumberInputCmd();

}  // namespace velmora
