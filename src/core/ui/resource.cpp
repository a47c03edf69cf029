// The resource files: the language file with its string cache, the dialog file with its
// offset table, the message-box texts, and the two fatal ends of a missing or damaged file.
#include "core/ui/resource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/fileio.h"
#include "core/ui/dialog_file_format.h"
#include "core/ui/file_browse_button.h"
#include "core/ui/keycode_input.h"
#include "core/ui/menus.h"
#include "core/ui/numeric_input.h"
#include "core/ui/ui_paths.h"
#include "tv/base/stream.h"
#include "tv/base/stringlist.h"
#include "tv/dialog_registry.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Open mode of both files: read only, deny none.
constexpr uint16_t kResourceOpenMode = 0x3D40;
constexpr size_t kLangBufferSize = 4096;
constexpr size_t kDialogBufferSize = 1024;

// The dialog file and its table of object positions.
struct DialogIndex {
  std::unique_ptr<TBufStream> stream;
  // Absolute file positions, indexed by dialog number; at 16 bits, an object has to start within
  // the first 64 KiB.
  std::vector<uint16_t> offsets;
};

// The pointers stay null until first use, and the null tests in the functions below rely on that.
// lang_stream stands before strings, so at program exit the string list is destroyed before its
// stream.
struct Resources {
  std::unique_ptr<LangStringCollection> cache;
  std::unique_ptr<TBufStream> lang_stream;
  std::unique_ptr<TStringList> strings;
  std::unique_ptr<DialogIndex> dialogs;
  std::function<void(uint8_t)> read_hook;
};

Resources& State() {
  static Resources r;
  return r;
}

// Gives the terminal back when the program has taken it, before a fatal end.
void ReleaseTerminal() {
  if (TProgram::application != nullptr) TProgram::application->Suspend();
}

// The library's message boxes take their captions (Yes, No, OK, Cancel) and titles
// (warning, error, information, confirmation) from these ids.
void FillMessageBoxTexts(const TStringList& strings) {
  // Position i in both id tables has to match slot i of the message box arrays filled below.
  const uint8_t caption_ids[4] = {lngYes, lngNo, lngOK, lngCancel};
  const uint8_t title_ids[4] = {lngTitleWarning, lngTitleError, lngTitleInformation,
                                lngTitleConfirm};
  for (int i = 0; i < 4; ++i) {
    MsgBoxButtonCaptions[i] = strings.Get(caption_ids[i]).substr(0, kMsgBoxCaptionWidth);
    MsgBoxTitles[i] = strings.Get(title_ids[i]).substr(0, kMsgBoxTitleWidth);
  }
}

}  // namespace

void OpenLanguageFile() {
  Resources& r = State();
  if (r.strings != nullptr) return;
  r.lang_stream = std::make_unique<TBufStream>(ResourceFile(kLangFileName), kResourceOpenMode,
                                               kLangBufferSize);
  r.lang_stream->Seek(0);
  r.strings.reset(r.lang_stream->Get<TStringList>());
  if (!r.lang_stream->ok() || r.strings == nullptr) ResourceFatal(kLangFileName);
  FillMessageBoxTexts(*r.strings);
}

namespace {

// Fills a local index and stores it in the shared state only after the whole table was read, so a
// non-null dialogs means a complete table.
void OpenDialogFile() {
  Resources& r = State();
  if (r.dialogs != nullptr) return;
  auto index = std::make_unique<DialogIndex>();
  index->stream = std::make_unique<TBufStream>(ResourceFile(kDialogFileName),
                                               kResourceOpenMode, kDialogBufferSize);
  TStream& s = *index->stream;
  // A file that cannot be opened gets the fatal line and exit code 0; failures after this point
  // count as damage, with exit code 219.
  if (!s.ok()) ResourceFatal(kDialogFileName);
  s.Seek(kDialogFileCountOffset);
  uint16_t count = s.Read16();
  // The count comes from the file and may be as high as 65535, so it is checked before it sizes
  // the table.
  if (!s.CheckCount(count, kDialogFileOffsetSize)) DialogFileCorrupt();
  index->offsets.resize(count);
  for (uint16_t& offset : index->offsets) offset = s.Read16();
  if (!s.ok()) DialogFileCorrupt();
  r.dialogs = std::move(index);
}

}  // namespace

// ---- The cache's blocks ------------------------------------------------------------

std::string* LangStringCollection::MakeBlock(uint8_t id, std::string_view text) {
  // The length has to fit the single length byte. Id 7 with "Yes" gives five bytes: 7, 3, 'Y',
  // 'e', 's'.
  size_t len = std::min(text.size(), kLangTextMax);
  auto* block = new std::string;
  block->reserve(len + 2);
  block->push_back(static_cast<char>(id));
  block->push_back(static_cast<char>(len));
  block->append(text.substr(0, len));
  return block;
}

uint8_t LangStringCollection::BlockId(const void* item) {
  return static_cast<uint8_t>((*static_cast<const std::string*>(item))[0]);
}

std::string LangStringCollection::BlockText(const void* item) {
  // Skips the id and length bytes; the end of the text comes from the string's own size, not from
  // the length byte.
  return static_cast<const std::string*>(item)->substr(2);
}

void LangStringCollection::FreeItem(Item item) { delete static_cast<std::string*>(item); }

TCollection::Item LangStringCollection::GetItem(TStream& s) {
  uint8_t id = s.Read8();
  std::string text = s.ReadStr();
  return MakeBlock(id, text);
}

void LangStringCollection::PutItem(TStream& s, Item item) const {
  s.Write8(BlockId(item));
  s.WriteStr(BlockText(item));
}

// ---- Language strings --------------------------------------------------------------

void SetLangFileReadHook(std::function<void(uint8_t id)> hook) {
  State().read_hook = std::move(hook);
}

// Searches the cache from the front and moves a hit there, so the last item is the least recently
// used one. A hit touches neither the language file nor the hook.
std::string GetLangStr(uint8_t id) {
  Resources& r = State();
  if (r.cache == nullptr) r.cache = std::make_unique<LangStringCollection>();
  LangStringCollection& cache = *r.cache;
  for (int32_t i = 0; i < cache.Count(); ++i) {
    void* item = cache.At(i);
    if (LangStringCollection::BlockId(item) != id) continue;
    if (i > 0) {
      // AtDelete takes the pointer out without freeing the block, which goes back in at the front:
      // with A, B, C and a hit on C the order becomes C, A, B.
      cache.AtDelete(i);
      cache.AtInsert(0, item);
    }
    return LangStringCollection::BlockText(item);
  }
  OpenLanguageFile();
  if (r.read_hook) r.read_hook(id);
  std::string* block = LangStringCollection::MakeBlock(id, r.strings->Get(id));
  // A full cache frees its last block first, so the insert below brings the count back to 64 and
  // not past it.
  if (cache.Count() >= kLangCacheSize) cache.AtFree(cache.Count() - 1);
  cache.AtInsert(0, block);
  return LangStringCollection::BlockText(block);
}

std::string LangStr(uint8_t id) { return GetLangStr(id); }

// ---- Dialogs -----------------------------------------------------------------------

void RegisterResourceTypes() {
  RegisterDialogTypes();
  RegisterMenuClasses();
  // The program's own controls that stored dialogs hold. The numbers are theirs, so a
  // refusal is a programming error.
  if (!RegisterType(kStreamNumericInput, "NumericInput", &NumericInput::Build) ||
      !RegisterType(kStreamKeyCodeInput, "KeyCodeInput", &KeyCodeInput::Build) ||
      !RegisterType(kStreamFileBrowseButton, "FileBrowseButton", &FileBrowseButton::Build))
    std::abort();
}

int DialogCount() {
  OpenDialogFile();
  return static_cast<int>(State().dialogs->offsets.size());
}

TObject* LoadDialog(int n) {
  OpenDialogFile();
  DialogIndex& index = *State().dialogs;
  // Tested before the range, so that a file with no objects gives nullptr for any n, even a
  // negative one.
  if (index.offsets.empty()) return nullptr;
  // A number outside the table is as damaged as a bad offset.
  if (n < 0 || static_cast<size_t>(n) >= index.offsets.size()) DialogFileCorrupt();
  TStream& s = *index.stream;
  if (!s.ok()) DialogFileCorrupt();
  s.Seek(index.offsets[n]);
  if (!s.ok()) DialogFileCorrupt();
  TObject* obj = s.Get();
  if (!s.ok() || obj == nullptr) {
    // obj may be null here, which delete accepts; the call below does not return.
    delete obj;
    DialogFileCorrupt();
  }
  return obj;
}

// ---- Ends --------------------------------------------------------------------------

std::string ResourceFatalLine(std::string_view name) {
  std::string line = std::string(kResourceFatalText) + " " + std::string(name) + " (tried ";
  const std::vector<std::string> places = ResourcePlaces(name);
  // ResourceFile falls back to the home path when nothing exists, so its result has to be tested
  // again to tell a found file from that fallback.
  const std::string found = ResourceFile(name);
  if (FileExists(found)) {
    line += found;   // there, but not readable as a resource file
  } else {
    for (std::size_t i = 0; i < places.size(); ++i) line += (i ? ", " : "") + places[i];
  }
  return line + ")";
}

void ResourceFatal(std::string_view name) {
  ReleaseTerminal();
  const std::string line = ResourceFatalLine(name);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // _Exit runs no destructors or atexit handlers and need not flush stdio buffers, so without this
  // flush the line could be lost.
  std::fflush(stdout);
  std::_Exit(0);
}

void DialogFileCorrupt() {
  ReleaseTerminal();
  std::fputs("Runtime error 219: the dialog file velmora.dlg is damaged\n", stdout);
  std::fflush(stdout);
  std::_Exit(kDialogFileCorruptExit);
}

// The string list goes before the stream it was read from. Resetting a null pointer does nothing,
// so a second call is harmless; the read hook and the message box texts stay as they were.
void DoneResources() {
  Resources& r = State();
  r.cache.reset();
  r.dialogs.reset();
  r.strings.reset();
  r.lang_stream.reset();
}

}  // namespace velmora
