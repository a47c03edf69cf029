// The area export and import through the archiver: the dialogs, the progress, the
// outside commands and their results. The files and checks are in archive_files.h, the
// text in area_text_export.h and reader/text_import.h.
#include "shell/area_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/ui/progress_dialog.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "core/ui/ui_paths.h"
#include "msgbase/factory.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "reader/text_import.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "shell/archive_files.h"
#include "shell/area_open.h"
#include "shell/area_text_export.h"
#include "shell/dialog_record.h"
#include "tv/base/cp866.h"
#include "tv/base/formatstr.h"
#include "tv/button.h"
#include "tv/label.h"
#include "tv/listbox.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {

constexpr uint8_t lngImportLabel = 32;
constexpr uint8_t lngImportTitle = 33;
constexpr size_t kArchiveNameMax = 80;

// Built-in texts of the checks this program adds to the archive commands.
constexpr const char* kNoWorkDir = "No archive directory is set (Setup, Archives).";
constexpr const char* kBadName = "Not a plain file name:";
constexpr const char* kArchiverFailed = "The archiver failed with exit code";
constexpr const char* kRefused = "Refused: not a ZIP or ARJ archive, or a member name with a path:";
constexpr const char* kNoText = "No message text could be read from";

void ErrorBox(const std::string& text) { (void)MessageBox(text, mfError | mfOKButton); }

// The work directory's "temp" as a directory of its own (never a link); empty when it
// cannot be had. missing is set when the archive directory itself does not exist.
std::string TempDir(const std::string& workDir, bool& missing) {
  std::string temp = workDir + std::string(kArchiveTempDir);
  missing = false;
  if (::mkdir(temp.c_str(), 0700) != 0 && errno != EEXIST) {
    missing = errno == ENOENT;
    return {};
  }
  struct stat st {};
  if (::lstat(temp.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return temp + "/";
}

std::string OwnAddress(const AreaItem& area) {
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  if (akas == nullptr || akas->Count() == 0) return {};
  int32_t i = area.AkaIndex < akas->Count() ? area.AkaIndex : 0;
  return static_cast<const AkaRecord*>(akas->At(i))->Address;
}

AreaTextSource TextSource(const AreaItem& area) {
  AreaTextSource src{area.Description, OwnAddress(area), area.Tag, {}};
  if (const TCollection* k = GlobalSetup().Lists.Kludges.get())
    for (int32_t i = 0; i < k->Count(); ++i) src.hiddenKludges.push_back(UpStr(StrItem(k->At(i))));
  return src;
}

std::string AskArchiveName(const AreaItem& area) {
  DialogRecord rec;
  rec.PutString("", kArchiveNameMax);
  auto prepare = [&](TDialog& d) {
    FormatArg tag(area.Tag);
    d.title = FormatStr(d.title, std::span<const FormatArg>(&tag, 1));
    d.helpCtx = hcAreaArchive;
  };
  if (rec.Run(dlgArchiveName, prepare) != cmOK) return {};
  return rec.String();
}

// Writes the text of the area's open base into temp + name; false after a box.
bool WriteTextFile(MsgBase& base, const AreaItem& area, const std::string& file) {
  int fd = CreateFreshFile(file);
  if (fd < 0) {
    ErrorBox(GetLangStr(lngCantOpen) + "\n" + file);
    return false;
  }
  auto* progress = new ProgressDialog("");
  TProgram::deskTop->Insert(progress);
  const int32_t total = area.Total == kNotCounted ? base.GetMsgCount(false) : area.Total;
  const std::string label = GetLangStr(lngProgressExport);
  std::string text;
  (void)WriteAreaText(base, TextSource(area), total, text,
                      [&](int32_t n) { (void)Update(progress, label, n, total); });
  bool ok = WriteAll(fd, text);
  ok = CurrentFileIo().Close(fd) == 0 && ok;
  delete progress;
  if (!ok) ErrorBox(GetLangStr(lngCantOpen) + "\n" + file);
  return ok;
}

// Runs an archiver line in dir, behind the screen; true when it exits with 0.
bool RunArchiver(const std::string& line, const std::string& dir) {
  (void)ChangeDirectory(dir);
  int code = RunCommand(line, /*release_screen=*/false);
  if (code == 0) return true;
  ErrorBox(std::string(kArchiverFailed) + " " + std::to_string(code) + ".");
  return false;
}

// The archive's members: true when it is a ZIP or ARJ archive of plain names only.
bool ArchiveIsSafe(const std::string& path) {
  std::string bytes;
  std::vector<std::string> names;
  if (ReadArchiveFile(path, bytes)) {
    ArchiveLayout layout = ReadArchiveMembers(bytes, names);
    if ((layout == ArchiveLayout::kZip || layout == ArchiveLayout::kArj) && AllMembersPlain(names))
      return true;
  }
  ErrorBox(std::string(kRefused) + "\n" + path);
  return false;
}

// The import list; the chosen entry's index, or -1.
int ChooseArchive(const std::vector<ArchiveEntry>& entries) {
  auto* list = new TCollection(10, 10, ItemKind::kStrings);
  for (const ArchiveEntry& e : entries) list->Insert(NewStr(e.description));
  auto d = std::make_unique<TDialog>(TRect(0, 0, 52, 16), GetLangStr(lngImportTitle));
  d->options |= ofCentered;
  d->helpCtx = hcAreaArchive;
  auto* bar = new TScrollBar(TRect(48, 3, 49, 12));
  auto* box = new TListBox(TRect(3, 3, 48, 12), 1, bar);
  d->Insert(bar);
  d->Insert(box);
  d->Insert(new TLabel(TRect(2, 2, 40, 3), GetLangStr(lngImportLabel), box));
  d->Insert(new TButton(TRect(21, 13, 31, 15), GetLangStr(lngOK), cmOK, bfDefault));
  box->NewList(list, /*owned=*/true);
  box->Select();
  uint16_t result = TProgram::deskTop->ExecView(d.get());
  int chosen = box->focused;
  if (result != cmOK || entries.empty() || chosen < 0 || chosen >= static_cast<int>(entries.size())) return -1;
  return chosen;
}

// Unpacks the archive into a fresh directory and reads its text into a new base; the
// base's path, or empty after a box.
std::string UnpackAndRead(const std::string& workDir, const std::string& file) {
  bool missing = false;
  std::string temp = TempDir(workDir, missing);
  std::string fresh = temp.empty() ? std::string() : MakeFreshDir(temp);
  if (fresh.empty()) {
    ErrorBox(GetLangStr(lngCantOpen) + "\n" + workDir + std::string(kArchiveTempDir));
    return {};
  }
  auto* progress = new ProgressDialog("");
  progress->statusText->SetText("");
  std::string centred(1, '\x03');  // the static text's mark for a centred line
  centred += GetLangStr(lngProgressUnpack);
  progress->barText->SetText(centred);
  TProgram::deskTop->Insert(progress);
  const SetupRecord& r = GlobalSetup().Record;
  bool ok = RunArchiver(r.ArchiveUnpack + " " + QuoteForShell(workDir + file) + " " + QuoteForShell(fresh), fresh);
  delete progress;
  if (!ok) return {};
  std::string name = file.substr(0, file.rfind('.'));
  if (!IsPlainMemberName(name) || !ImportMsgFromText(fresh, name)) {
    ErrorBox(std::string(kNoText) + "\n" + workDir + file);
    return {};
  }
  return name;
}

}  // namespace

std::string ArchiveWorkDir(const std::string& setting, const std::string& startDir) {
  if (setting.empty()) return {};
  std::string dir = setting;
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (dir.front() != '/') dir = (startDir.empty() ? CurrentDirectory() : startDir) + "/" + dir;
  if (dir.back() != '/') dir += '/';
  return dir;
}

void ExportAreaArchive(AreaItem& area) {
  if (area.Total == 0 || TProgram::deskTop == nullptr) return;
  std::string name = AskArchiveName(area);
  if (name.empty()) return;
  if (!IsPlainArchiveName(name)) return ErrorBox(std::string(kBadName) + "\n" + name);
  const std::string workDir = ArchiveWorkDir(GlobalSetup().Record.ArchiveWorkDir, UiStartDir());
  if (workDir.empty()) return ErrorBox(kNoWorkDir);
  bool missing = false;
  const std::string temp = TempDir(workDir, missing);
  if (missing) return;  // no archive directory: nothing happens
  if (temp.empty()) return ErrorBox(GetLangStr(lngCantOpen) + "\n" + workDir + std::string(kArchiveTempDir));
  // The base first: without it no file is made.
  std::unique_ptr<MsgBase> base;
  std::unique_ptr<AreaItemLink> link;
  if (!OpenAreaBaseForCount(area, base, link)) return ErrorBox(GetLangStr(lngCantOpen) + "\n" + area.Path);
  bool written = WriteTextFile(*base, area, temp + name);
  (void)CloseMsgBase(base);
  if (!written) return;
  const SetupRecord& r = GlobalSetup().Record;
  if (!RunArchiver(r.ArchivePack + " " + QuoteForShell(workDir + name) + " " + QuoteForShell(name), temp)) return;
  if (!AppendDescription(workDir, name, name))
    ErrorBox(GetLangStr(lngCantOpen) + "\n" + workDir + std::string(kDescriptFile));
}

bool ImportAreaArchive(AreaList& areas) {
  if (TProgram::deskTop == nullptr) return false;
  const std::string workDir = ArchiveWorkDir(GlobalSetup().Record.ArchiveWorkDir, UiStartDir());
  if (workDir.empty()) {
    ErrorBox(kNoWorkDir);
    return false;
  }
  if (!ChangeDirectory(workDir)) return false;
  std::vector<ArchiveEntry> entries = ListArchives(workDir);
  int chosen = ChooseArchive(entries);
  if (!UiStartDir().empty()) (void)ChangeDirectory(UiStartDir());
  if (chosen < 0) return false;
  const ArchiveEntry& entry = entries[static_cast<size_t>(chosen)];
  if (!ArchiveIsSafe(workDir + entry.fileName)) return false;
  std::string path = UnpackAndRead(workDir, entry.fileName);
  if (path.empty()) return false;
  auto item = std::make_unique<AreaItem>();
  item->Tag = entry.fileName;
  item->Path = path;
  item->Description = entry.description;
  item->Group = kGroupNotKept;
  item->BaseType = kBaseJam;
  item->Kind = kKindEcho;
  AreaItem& area = areas.Append(std::move(item));
  std::unique_ptr<MsgBase> base;
  if (OpenMsgBase("J" + path, base)) {
    area.Total = base->GetMsgCount(false);
    area.UnreadCount = area.Total;
    (void)CloseMsgBase(base);
  }
  return true;
}

}  // namespace velmora
