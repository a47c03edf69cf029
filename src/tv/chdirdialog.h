// TChDirDialog: the change-directory dialog. A name line with its history, a tree of the
// current directory (its ancestors from the root, then its subdirectories), and the
// buttons OK, Chdir (go to the directory focused in the tree) and Revert (back to the
// current directory). OK makes the typed directory current; a directory that cannot be
// entered is reported as "Invalid directory." and the dialog stays open. The chosen
// directory text is in dirInput->data afterwards.
#pragma once

#include <string>

#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/history.h"
#include "tv/inputline.h"
#include "tv/listbox.h"

namespace velmora {

// Options.
inline constexpr uint16_t cdNormal = 0x0000;
inline constexpr uint16_t cdNoLoadDir = 0x0001;  // the tree is filled later (SetUpDialog)
inline constexpr uint16_t cdHelpButton = 0x0002;

// One row of the directory tree: the text shown and the directory it stands for.
class TDirEntry : public TObject {
 public:
  TDirEntry(std::string text, std::string dir) : displayText(std::move(text)), directory(std::move(dir)) {}
  std::string displayText;
  std::string directory;
};

class TDirListBox : public TListBox {
 public:
  TDirListBox(const TRect& bounds, TScrollBar* vScrollBar);

  std::string GetText(int item, int maxLen) override;
  bool IsSelected(int item) override { return item == cur; }
  // Sends cmChangeDir to the owner for the item.
  void SelectItem(int item) override;
  // Rebuilds the tree for `dir` (absolute) and focuses that directory's row.
  void NewDirectory(const std::string& dir);
  const std::string& Directory() const { return dir_; }
  // The directory of a row (empty past the end).
  std::string DirectoryAt(int item) const;

  uint32_t StreamType() const override { return kStreamTDirListBox; }
  // The tree is read from the disk again when the dialog is loaded: no list is stored.
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  int cur = 0;

 private:
  std::string dir_;
};

class TChDirDialog : public TDialog {
 public:
  TChDirDialog(uint16_t options, uint8_t historyId);

  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
  size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}
  // Fills the tree and the line from the current directory.
  void SetUpDialog();

  uint32_t StreamType() const override { return kStreamTChDirDialog; }
  static TObject* Build(TStream& s);

  TInputLine* dirInput = nullptr;
  TDirListBox* dirList = nullptr;
  TButton* okButton = nullptr;
  TButton* chDirButton = nullptr;

 protected:
  void StoreOwnFields(TStream& s) const override;
  void LoadOwnFields(TStream& s) override;
  void AfterLoad() override { SetUpDialog(); }

 private:
  TChDirDialog();
  void ShowDirectory(const std::string& dir);
};

// The absolute, tidied form of a directory name typed by the user: relative to the
// current directory, '\' as '/', "." and ".." resolved, no trailing '/' (but "/").
std::string ExpandDirectory(std::string_view typed);

}  // namespace velmora
