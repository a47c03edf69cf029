// FileDialog: the program's dialog for choosing a file. A name line with history 2, the
// files and the subdirectories of the directory it shows, a pane with the mask and the
// focused entry's size, date and time, and three buttons. The user moves through
// directories by choosing them in the directory list or by typing a path or a mask;
// the dialog ends with cmOK once a file name is chosen.
//
// The dialog keeps its directory as an absolute path of its own and never changes the
// process's current directory, so idle work running meanwhile resolves relative names
// as before. It never touches Block.tmp.
//
//   FileDialog d("Load palette", LangStr(lngOK), "PAL", HomeFile("colors"));
//   if (TProgram::application->ExecView(&d) == cmOK) LoadPalette(d.FileName());
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/listviewer.h"

namespace velmora {

// One entry of a listing. The name is kept whole (only its display is cut) and the size
// in 64 bits.
class FileEntry : public TObject {
 public:
  FileEntry() = default;
  FileEntry(PackedDateTime aTime, int64_t aSize, std::string aName)
      : time(aTime), size(aSize), name(std::move(aName)) {}
  uint32_t StreamType() const override { return 0; }

  PackedDateTime time = 0;
  int64_t size = 0;
  std::string name;
};
using FileEntries = std::vector<FileEntry>;

// The dialog's two lists: the files (kind 1) or the subdirectories (kind 2). Typing
// word characters focuses the first name that starts with them (any ASCII case); a
// double click (or Space) asks the dialog to choose (cmOK).
class FileListViewer : public TListViewer {
 public:
  static constexpr int kFiles = 1;
  static constexpr int kDirectories = 2;
  static constexpr size_t kMaxSearchText = 10;

  FileListViewer(const TRect& bounds, TScrollBar* vScrollBar, int kind);

  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  // The viewer's focusing, then the dialog is told (onFocus).
  void FocusItem(int item) override;
  // cmOK to the dialog, unless the list is empty.
  void SelectItem(int item) override;
  // Receiving the focus tells the dialog too, so that the name line shows the entry.
  void SetState(uint16_t aState, bool enable) override;
  uint32_t StreamType() const override { return 0; }

  // Shows the entries (owned by the dialog) from the first one.
  void SetEntries(const FileEntries* entries);
  // The focused entry, or nullptr when the list is empty.
  const FileEntry* FocusedEntry() const;

  int kind;
  std::string searchText;
  std::function<void()> onFocus;

 private:
  // Focuses the first entry that starts with searchText; false when none does.
  bool FocusFirstMatch();
  const FileEntries* entries_ = nullptr;
};

// The two lines under the lists: the mask path, then the focused file (name, size,
// date, time) or directory (name, the directory mark, date, time).
class FileInfoPane : public TView {
 public:
  static constexpr int kShowFile = 1;
  static constexpr int kShowDirectory = 2;

  explicit FileInfoPane(const TRect& bounds);
  void Draw() override;
  const TPalette* GetPalette() const override;
  uint32_t StreamType() const override { return 0; }
  // What the second line shows (nullptr: nothing), and in which mode.
  void SetEntry(const FileEntry* entry, int aMode);

  int mode = kShowFile;
  std::string maskPath;

 private:
  bool hasEntry_ = false;
  FileEntry entry_;
};

// The date and time texts of the pane: " 5-03-7" (day blank-padded, two-digit month,
// the year modulo 100) and " 9:05".
std::string FileDateText(PackedDateTime time);
std::string FileTimeText(PackedDateTime time);

class FileDialog : public TDialog {
 public:
  // The longest name the record holds, and the longest the name line takes.
  static constexpr int kRecordNameMax = 80;
  static constexpr int kNameLineMax = 255;
  static constexpr uint8_t kHistoryId = 2;

  // okText labels the OK button; ext is the extension of the mask ("PAL", "*"). The
  // dialog shows startDir, or the current directory when it is empty.
  FileDialog(std::string title, std::string okText, std::string ext,
             const std::string& startDir = std::string());

  void HandleEvent(TEvent& event) override;
  // The record: the name line's text as a counted string of at most 80 characters;
  // after cmOK the chosen full name, or an empty text when that is longer than 80.
  size_t DataSize() override { return kRecordNameMax + 1; }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  uint32_t StreamType() const override { return 0; }

  // After cmOK: the chosen file's full name, whatever its length.
  const std::string& FileName() const { return chosen_; }
  // The directory shown (absolute, without a trailing '/' except for "/").
  const std::string& Directory() const { return dir_; }
  // "*." and the extension.
  std::string Mask() const { return "*." + ext_; }
  const FileEntries& Files() const { return files_; }
  const FileEntries& Directories() const { return dirs_; }

  TInputLine* nameLine = nullptr;
  FileListViewer* fileList = nullptr;
  FileListViewer* dirList = nullptr;
  FileInfoPane* infoPane = nullptr;

 private:
  void BuildControls(const std::string& okText);
  // One of the two lists at column x, with its scroll bar and label.
  FileListViewer* AddList(int x, int kind, const std::string& label);
  // Lists `dir` (an absolute path); false, with nothing changed, when it cannot be opened.
  bool ReadDirectory(const std::string& dir);
  // cmOK: a file name ends the dialog, a directory or a mask shows that directory.
  void Choose();
  void ChooseFile(const std::string& dir, const std::string& name);
  void EnterMask(const std::string& dir, const std::string& mask);
  void FollowFileList();
  void FollowDirList();
  void SetNameText(const std::string& text);
  // Right and Left between the controls while the name line has no focus.
  bool MoveBetweenControls(TEvent& event);

  FileEntries files_;
  FileEntries dirs_;
  std::string ext_;
  std::string dir_;
  std::string chosen_;
  std::string chosenDir_;
  // Set while the dialog itself refills or focuses the lists: they leave the name line.
  bool ownChange_ = false;
};

// Shows the error box of a file or directory that cannot be opened (language string 0).
void ShowCantOpen();

}  // namespace velmora
