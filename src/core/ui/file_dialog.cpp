// FileDialog: its layout, reading a directory, and choosing from the name line.
#include "core/ui/file_dialog.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "core/ui/ui_commands.h"
#include "platform/clock.h"
#include "platform/dir_list.h"
#include "platform/paths.h"
#include "tv/chdirdialog.h"
#include "tv/drawbuffer.h"
#include "tv/history.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {

// Language strings of the dialog's captions.
constexpr uint8_t kLngHelpButton = 23;
constexpr uint8_t kLngDirectoriesLabel = 67;
constexpr uint8_t kLngFilesLabel = 68;
constexpr uint8_t kLngNameLabel = 69;
// The width of each list.
constexpr int kListWidth = 14;
// The third button acts on nothing.
constexpr uint16_t kNoCommand = 0;

// A directory "opens" when it can be opened for listing (an unreadable one would list
// as empty, which would hide that it cannot be shown).
bool DirectoryOpens(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
  return d != nullptr;
}

std::string JoinPath(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ParentOf(const std::string& dir) {
  size_t slash = dir.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
}

// The extension of a mask: what follows its last '.', or "*" for a mask without one.
std::string ExtOfMask(const std::string& mask) {
  size_t dot = mask.rfind('.');
  return dot == std::string::npos ? "*" : mask.substr(dot + 1);
}

FileEntry EntryOf(const DirEntry& e) { return FileEntry(DosFileTime(e.modified), e.size, e.name); }

void SortByName(FileEntries& entries) {
  // std::string compares bytes as unsigned characters: ascending character codes.
  std::sort(entries.begin(), entries.end(),
            [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
}

void AddLabel(TDialog* d, int x, int y, const std::string& text, TView* link) {
  d->Insert(new TLabel(TRect(x, y, x + CStrLen(text) + 2, y + 1), text, link));
}

}  // namespace

void ShowCantOpen() { MessageBox("%s", {LangStr(lngCantOpen)}, mfError | mfOKButton); }

FileDialog::FileDialog(std::string title, std::string okText, std::string ext,
                       const std::string& startDir)
    : TDialog(TRect(0, 0, 47, 19), std::move(title)), ext_(std::move(ext)) {
  options |= ofCentered;
  BuildControls(okText);
  std::string start = startDir.empty() ? CurrentDirectory() : startDir;
  if (start.empty() || !ReadDirectory(ResolveExistingPath(ExpandDirectory(start))))
    (void)ReadDirectory("/");
  infoPane->maskPath = JoinPath(dir_, Mask());
  nameLine->data = Mask();
  SelectNext(false);
}

void FileDialog::BuildControls(const std::string& okText) {
  nameLine = new TInputLine(TRect(3, 3, 31, 4), kNameLineMax);
  Insert(nameLine);
  AddLabel(this, 2, 2, LangStr(kLngNameLabel), nameLine);
  Insert(new THistory(TRect(31, 3, 34, 4), nameLine, kHistoryId));
  fileList = AddList(3, FileListViewer::kFiles, LangStr(kLngFilesLabel));
  fileList->onFocus = [this] { FollowFileList(); };
  dirList = AddList(20, FileListViewer::kDirectories, LangStr(kLngDirectoriesLabel));
  dirList->onFocus = [this] { FollowDirList(); };
  Insert(new TButton(TRect(35, 3, 45, 5), okText, cmOK, bfDefault));
  Insert(new TButton(TRect(35, 6, 45, 8), LangStr(lngCancel), cmCancel, bfNormal));
  Insert(new TButton(TRect(35, 9, 45, 11), LangStr(kLngHelpButton), kNoCommand, bfNormal));
  infoPane = new FileInfoPane(TRect(1, 16, 46, 18));
  Insert(infoPane);
}

FileListViewer* FileDialog::AddList(int x, int kind, const std::string& label) {
  // Rows 6-14, its scroll bar in the column right of it, its label above.
  auto* bar = new TScrollBar(TRect(x + kListWidth, 6, x + kListWidth + 1, 15));
  Insert(bar);
  auto* list = new FileListViewer(TRect(x, 6, x + kListWidth, 15), bar, kind);
  Insert(list);
  AddLabel(this, x - 1, 5, label, list);
  return list;
}

bool FileDialog::ReadDirectory(const std::string& dir) {
  if (!DirectoryOpens(dir)) return false;
  FileEntries files, dirs;
  // The listing leaves out "." and ".."; the way up is offered everywhere but at "/".
  if (dir != "/") {
    std::optional<PathInfo> parent = StatPath(ParentOf(dir));
    dirs.emplace_back(parent ? DosFileTime(parent->modified) : 0, 0, "..");
  }
  for (const DirEntry& e : ListDirectory(dir, "*")) (e.is_directory ? dirs : files).push_back(EntryOf(e));
  SortByName(files);
  SortByName(dirs);
  files_ = std::move(files);
  dirs_ = std::move(dirs);
  dir_ = dir;
  ownChange_ = true;
  fileList->SetEntries(&files_);
  dirList->SetEntries(&dirs_);
  ownChange_ = false;
  return true;
}

void FileDialog::Choose() {
  std::string typed = NativePath(nameLine->data);
  if (typed.empty() || typed[0] != '/') typed = JoinPath(dir_, typed);
  // "." and ".." are taken in the path itself: the process's directory is never used.
  std::string path = ResolveExistingPath(ExpandDirectory(typed));
  if (std::optional<PathInfo> info = StatPath(path); info && info->is_directory) {
    if (!DirectoryOpens(path)) {
      ShowCantOpen();
      return;
    }
    path = JoinPath(path, Mask());
  }
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  if (!DirectoryOpens(dir)) {
    ShowCantOpen();
    return;
  }
  if (name.find('*') == std::string::npos)
    ChooseFile(dir, name);
  else
    EnterMask(dir, name);
}

void FileDialog::ChooseFile(const std::string& dir, const std::string& name) {
  chosenDir_ = dir;
  chosen_ = JoinPath(dir, name);
  if (TProgram::application != nullptr)
    message(TProgram::application, evBroadcast, cmFileChosen, &chosenDir_);
  SetNameText(chosen_);
  EndModal(cmOK);
}

void FileDialog::EnterMask(const std::string& dir, const std::string& mask) {
  if (!ReadDirectory(dir)) {
    ShowCantOpen();
    return;
  }
  ext_ = ExtOfMask(mask);
  infoPane->maskPath = JoinPath(dir, mask);
  const FileEntry* first = dirList->FocusedEntry();
  infoPane->SetEntry(first, FileInfoPane::kShowDirectory);
  // Only "/" without subdirectories has no entry to take the name from: the mask alone.
  SetNameText(first != nullptr ? first->name + "/" + Mask() : Mask());
  bool lineSelected = current == nameLine;
  DrawView();
  // The list taking the focus here leaves the name line as just set.
  ownChange_ = true;
  if (lineSelected) (files_.empty() ? dirList : fileList)->Select();
  ownChange_ = false;
}

void FileDialog::FollowFileList() {
  const FileEntry* entry = fileList->FocusedEntry();
  if (ownChange_ || entry == nullptr) return;
  SetNameText(entry->name);
  infoPane->SetEntry(entry, FileInfoPane::kShowFile);
}

void FileDialog::FollowDirList() {
  const FileEntry* entry = dirList->FocusedEntry();
  // An empty list leaves the name line as it is.
  if (ownChange_ || entry == nullptr) return;
  SetNameText(entry->name + "/" + Mask());
  infoPane->SetEntry(entry, FileInfoPane::kShowDirectory);
}

void FileDialog::SetNameText(const std::string& text) {
  // A text the line cannot hold whole is not shown cut: a cut path names something else.
  if (static_cast<int>(text.size()) > nameLine->maxLen) return;
  nameLine->data = text;
  nameLine->SelectAll(nameLine->GetState(sfSelected));
}

bool FileDialog::MoveBetweenControls(TEvent& event) {
  if (event.what != evKeyDown || current == nameLine) return false;
  uint16_t key = event.keyDown.keyCode;
  if (key != kbRight && key != kbLeft) return false;
  FocusNext(key == kbLeft);
  ClearEvent(event);
  return true;
}

void FileDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand && event.message.command == cmOK) {
    Choose();
    ClearEvent(event);
    return;
  }
  if (MoveBetweenControls(event)) return;
  TDialog::HandleEvent(event);
}

void FileDialog::GetData(void* rec) {
  const std::string& name = chosen_.empty() ? nameLine->data : chosen_;
  auto* out = static_cast<unsigned char*>(rec);
  std::memset(out, 0, kRecordNameMax + 1);
  // A name the record cannot hold is not handed over cut.
  if (name.size() > static_cast<size_t>(kRecordNameMax)) return;
  out[0] = static_cast<unsigned char>(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

void FileDialog::SetData(const void* rec) {
  const auto* in = static_cast<const unsigned char*>(rec);
  size_t n = std::min<size_t>(in[0], kRecordNameMax);
  nameLine->data.assign(reinterpret_cast<const char*>(in + 1), n);
  nameLine->SelectAll(true);
}

}  // namespace velmora
