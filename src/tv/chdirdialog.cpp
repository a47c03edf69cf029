// TChDirDialog and its directory tree.
#include "tv/chdirdialog.h"

#include <algorithm>
#include <vector>

#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/view_stream.h"
#include "platform/dir_list.h"
#include "platform/paths.h"

namespace velmora {

namespace {

constexpr int kDirInputLen = 255;
// CP866 tree lines: the corner of an ancestor, the branch and last branch of a child.
constexpr char kAncestorMark[] = "\xC0\xC4\xC2";
constexpr char kChildMark[] = "\xC3\xC4";
constexpr char kLastChildMark[] = "\xC0\xC4";

// Splits at '/' and drops empty parts: "/usr//lib/" gives "usr" and "lib", and "/" gives an empty
// list.
std::vector<std::string> Components(const std::string& dir) {
  std::vector<std::string> parts;
  size_t p = 0;
  while (p < dir.size()) {
    size_t q = dir.find('/', p);
    if (q == std::string::npos) q = dir.size();
    if (q > p) parts.push_back(dir.substr(p, q - p));
    p = q + 1;
  }
  return parts;
}

// Rebuilds an absolute path from the first n parts; n must not exceed parts.size(). With n = 0 the
// result is the root "/".
std::string Join(const std::vector<std::string>& parts, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "/" + parts[i];
  return out.empty() ? "/" : out;
}

}  // namespace

// Works on the text alone, so the directory need not exist. With "/home/a" current, "../b/./c"
// becomes "/home/a/../b/./c" and then "/home/b/c". An empty name gives the current directory.
std::string ExpandDirectory(std::string_view typed) {
  std::string path = NativePath(typed);
  if (path.empty() || path[0] != '/') path = CurrentDirectory() + "/" + path;
  std::vector<std::string> out;
  for (const std::string& part : Components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // ".." at the root has nothing to remove and stays at the root.
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return Join(out, out.size());
}

TDirListBox::TDirListBox(const TRect& bounds, TScrollBar* vScrollBar) : TListBox(bounds, 1, vScrollBar) {}

std::string TDirListBox::GetText(int item, int maxLen) {
  // The list is not stored in the stream, so a loaded box can be asked for text before
  // NewDirectory has filled it.
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  auto* e = static_cast<TDirEntry*>(items->At(item));
  return e->displayText.substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

std::string TDirListBox::DirectoryAt(int item) const {
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  return static_cast<TDirEntry*>(items->At(item))->directory;
}

// The argument is ignored: TChDirDialog::HandleEvent answers cmChangeDir by reading the focused
// row, so the item must already be focused.
void TDirListBox::SelectItem(int) { message(owner, evCommand, cmChangeDir, this); }

// Builds the rows from top to bottom: the root, one row for each component of dir, then the sorted
// subdirectories. Every entry carries its full path, so DirectoryAt never has to parse the drawn
// text.
void TDirListBox::NewDirectory(const std::string& dir) {
  dir_ = dir;
  auto* list = new TCollection(16, 16);
  std::vector<std::string> parts = Components(dir);
  list->Insert(new TDirEntry("/", "/"));
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string indent(2 * i, ' ');
    list->Insert(new TDirEntry(indent + kAncestorMark + parts[i], Join(parts, i + 1)));
  }
  // Taken before the children are added, so cur is the row of dir itself: 0 for "/", 2 for
  // "/usr/lib". IsSelected marks this row.
  cur = list->Count() - 1;
  std::vector<std::string> children;
  for (const DirEntry& e : ListDirectory(dir, "*"))
    if (e.is_directory) children.push_back(e.name);
  std::sort(children.begin(), children.end());
  std::string indent(2 * parts.size() + 2, ' ');
  // An empty base for the root keeps its children from becoming "//bin" instead of "/bin".
  std::string base = dir == "/" ? "" : dir;
  for (size_t i = 0; i < children.size(); ++i) {
    const char* mark = i + 1 == children.size() ? kLastChildMark : kChildMark;
    list->Insert(new TDirEntry(indent + mark + children[i], base + "/" + children[i]));
  }
  NewList(list, true);
  // Comes after NewList because cur is a row number in the new list.
  FocusItem(cur);
  DrawView();
}

void TDirListBox::Store(TStream& s) const {
  TListViewer::Store(s);
  // A null object stands in the stream where the list would be.
  s.Put(nullptr);
}

TObject* TDirListBox::Build(TStream& s) {
  auto* b = new TDirListBox(TRect(), nullptr);
  b->Load(s);
  return b;
}

// Used by Build: the child views come from the stream, and LoadOwnFields then sets the pointers to
// them.
TChDirDialog::TChDirDialog() : TDialog(TRect(), std::string(), nullptr) {}

TChDirDialog::TChDirDialog(uint16_t aOptions, uint8_t historyId)
    : TDialog(TRect(16, 2, 64, 20), "Change Directory") {
  options |= ofCentered;
  dirInput = new TInputLine(TRect(3, 3, 30, 4), kDirInputLen);
  Insert(dirInput);
  Insert(new TLabel(TRect(2, 2, 17, 3), "Directory ~n~ame", dirInput));
  Insert(new THistory(TRect(30, 3, 33, 4), dirInput, historyId));
  auto* sb = new TScrollBar(TRect(32, 6, 33, 16));
  Insert(sb);
  dirList = new TDirListBox(TRect(3, 6, 32, 16), sb);
  Insert(dirList);
  Insert(new TLabel(TRect(2, 5, 17, 6), "Directory ~t~ree", dirList));
  okButton = new TButton(TRect(35, 6, 45, 8), "O~K~", cmOK, bfDefault);
  Insert(okButton);
  chDirButton = new TButton(TRect(35, 9, 45, 11), "~C~hdir", cmChangeDir, bfNormal);
  Insert(chDirButton);
  Insert(new TButton(TRect(35, 12, 45, 14), "~R~evert", cmRevert, bfNormal));
  if (aOptions & cdHelpButton) Insert(new TButton(TRect(35, 15, 45, 17), "Help", cmHelp, bfNormal));
  // With cdNoLoadDir the tree and the name line stay empty until the caller runs SetUpDialog.
  if (!(aOptions & cdNoLoadDir)) SetUpDialog();
  SelectNext(false);
}

void TChDirDialog::ShowDirectory(const std::string& dir) {
  dirList->NewDirectory(dir);
  // The line is cut to its maximum length, while the tree keeps the full path. Selecting the text
  // lets typing replace it.
  dirInput->data = dir.substr(0, static_cast<size_t>(dirInput->maxLen));
  dirInput->SelectAll(true);
  dirInput->DrawView();
}

void TChDirDialog::SetUpDialog() {
  // AfterLoad also comes through here, and a stream may have left these pointers null.
  if (dirList == nullptr || dirInput == nullptr) return;
  ShowDirectory(ExpandDirectory(CurrentDirectory()));
}

void TChDirDialog::HandleEvent(TEvent& event) {
  // The base goes first so that the child views can handle the event; commands still left over are
  // examined below.
  TDialog::HandleEvent(event);
  if (event.what != evCommand || dirList == nullptr) return;
  std::string dir;
  switch (event.message.command) {
    case cmRevert:
      dir = ExpandDirectory(CurrentDirectory());
      break;
    case cmChangeDir:
      // DirectoryAt returns a copy, so the path stays intact while ShowDirectory replaces the rows
      // it came from.
      dir = dirList->DirectoryAt(dirList->focused);
      if (dir.empty()) return;
      break;
    default:
      return;
  }
  ShowDirectory(dir);
  // Puts the focus back on the tree after a press of Chdir or Revert, so the user can go on
  // browsing.
  dirList->Select();
  ClearEvent(event);
}

bool TChDirDialog::Valid(uint16_t command) {
  if (command != cmOK || dirInput == nullptr) return TDialog::Valid(command);
  std::string path = ExpandDirectory(dirInput->data);
  // The check is also the action: entering the directory is what makes it current. On failure the
  // false result keeps the dialog open. Other commands, such as cancelling, skip this and change
  // nothing.
  if (!ChangeDirectory(path)) {
    MessageBox("Invalid directory.", mfError | mfOKButton);
    return false;
  }
  return true;
}

void TChDirDialog::StoreOwnFields(TStream& s) const {
  // LoadOwnFields must read the references in this same order.
  s.PutPeerRef(dirInput);
  s.PutPeerRef(dirList);
  s.PutPeerRef(okButton);
  s.PutPeerRef(chDirButton);
}

void TChDirDialog::LoadOwnFields(TStream& s) {
  s.GetPeerRef(dirInput);
  s.GetPeerRef(dirList);
  s.GetPeerRef(okButton);
  s.GetPeerRef(chDirButton);
}

TObject* TChDirDialog::Build(TStream& s) {
  auto* d = new TChDirDialog();
  d->Load(s);
  return d;
}

}  // namespace velmora
