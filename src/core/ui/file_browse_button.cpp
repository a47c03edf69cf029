// FileBrowseButton: its icon, opening the dialogs, and its stored form.
#include "core/ui/file_browse_button.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/resid.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "platform/paths.h"
#include "tv/chdirdialog.h"
#include "tv/control_keys.h"
#include "tv/program.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Normal, highlight: entries 16h and 17h of the owner's palette.
const TPalette kBrowseButtonPalette("\x16\x17", 2);
// Right half block, down-pointing triangle (highlighted), left half block.
constexpr char kBrowseIcon[] = "\xDE~\x1F~\xDD";
// The file dialog's extension: every file.
constexpr char kAnyExtension[] = "*";

// Keeps the process's current directory: the change-directory dialog makes its choice
// current, and the process must not be left there. Held as a descriptor, so that even a
// directory renamed meanwhile is found again.
class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path_(CurrentDirectory()) {}
  ~CurrentDirectoryKeeper() {
    if (fd_ >= 0) {
      if (::fchdir(fd_) != 0 && !path_.empty()) (void)ChangeDirectory(path_);
      ::close(fd_);
    } else if (!path_.empty()) {
      (void)ChangeDirectory(path_);
    }
  }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

 private:
  int fd_;
  std::string path_;
};

uint16_t RunModal(TView* dialog) {
  return TProgram::application != nullptr ? TProgram::application->ExecView(dialog) : cmCancel;
}

}  // namespace

FileBrowseButton::FileBrowseButton(const TRect& bounds, TInputLine* aLink, int32_t aMode)
    : TView(bounds), link(aLink), mode(aMode) {
  options |= ofPostProcess;
  eventMask |= evBroadcast;
}

const TPalette* FileBrowseButton::GetPalette() const { return &kBrowseButtonPalette; }

void FileBrowseButton::Draw() {
  TDrawBuffer b;
  b.MoveCStr(0, kBrowseIcon, GetColor(0x0102));
  WriteLine(0, 0, size.x, size.y, b);
}

void FileBrowseButton::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (link == nullptr || owner == nullptr) return;
  bool open = event.what == evMouseDown ||
              (event.what == evKeyDown && CtrlToArrow(event.keyDown.keyCode) == kbDown &&
               (link->state & sfFocused));
  if (!open) return;
  ClearEvent(event);
  if (link->Focus()) Browse();
}

void FileBrowseButton::Browse() {
  std::string name = mode == kBrowseDirectory ? ChooseDirectory() : ChooseFile();
  if (!name.empty() && !PutIntoLine(name)) ShowCantOpen();
}

std::string FileBrowseButton::ChooseDirectory() {
  std::string typed;
  {
    CurrentDirectoryKeeper keep;
    TChDirDialog dialog(cdNormal, kBrowseDirHistoryId);
    if (RunModal(&dialog) != cmOK) return std::string();
    typed = dialog.dirInput->data;
  }  // the dialog made its choice current; the process is back where it was
  // The same absolute name the dialog went to (as typed, symbolic links kept).
  return ExpandDirectory(typed);
}

std::string FileBrowseButton::ChooseFile() {
  FileDialog dialog(std::string(), LangStr(lngOK), kAnyExtension);
  if (RunModal(&dialog) != cmOK) return std::string();
  return dialog.FileName();
}

bool FileBrowseButton::PutIntoLine(const std::string& name) {
  // A cut path names another file or directory: it is not written at all.
  if (static_cast<int>(name.size()) > link->maxLen) return false;
  link->data = name;
  link->SelectAll(true);
  link->DrawView();
  return true;
}

void FileBrowseButton::Store(TStream& s) const {
  StoreViewFields(s, *this);
  s.PutPeerRef(link);
  s.WriteI32(mode);
}

void FileBrowseButton::Load(TStream& s) {
  LoadViewFields(s, *this);
  s.GetPeerRef(link);
  mode = s.ReadI32();
}

TObject* FileBrowseButton::Build(TStream& s) {
  auto* b = new FileBrowseButton(TRect(), nullptr, 0);
  b->Load(s);
  return b;
}

}  // namespace velmora
