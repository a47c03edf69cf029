// The system clipboard through its command-line tools, Block.tmp in its place, and the
// one-line copy and paste of the input lines.
#include "core/ui/clipboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/fileio.h"
#include "core/ui/ui_paths.h"
#include "platform/child_process.h"
#include "platform/file_io.h"
#include "tv/base/cp866_unicode.h"

namespace velmora {

namespace {

std::optional<ClipboardTools>& Tools() {
  static std::optional<ClipboardTools> tools;
  return tools;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// True when the first word of argv names a program that can be started.
bool Reachable(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  if (argv[0].find('/') != std::string::npos) return ::access(argv[0].c_str(), X_OK) == 0;
  return ProgramInPath(argv[0]);
}

// The most bytes one character takes in UTF-8.
constexpr size_t kUtf8MaxBytes = 4;

// The bytes that stay control characters on the system clipboard.
bool KeptControl(uint8_t b) { return b == '\t' || b == '\n' || b == '\r'; }

}  // namespace

// ---- Detection ---------------------------------------------------------------------

bool ClipboardDetect(ClipboardTools* tools) {
  if (EnvSet("WAYLAND_DISPLAY") && ProgramInPath("wl-copy") && ProgramInPath("wl-paste")) {
    *tools = {{"wl-copy"}, {"wl-paste", "--no-newline"}};
    return true;
  }
  if (EnvSet("DISPLAY") && ProgramInPath("xclip")) {
    *tools = {{"xclip", "-selection", "clipboard", "-in"},
              {"xclip", "-selection", "clipboard", "-out"}};
    return true;
  }
  return false;
}

void InitClipboard() {
  ClipboardTools tools;
  if (ClipboardDetect(&tools)) Tools() = tools;
  else Tools().reset();
}

void SetClipboardTools(const ClipboardTools* tools) {
  if (tools != nullptr) Tools() = *tools;
  else Tools().reset();
}

bool ClipboardPresent() { return Tools().has_value(); }

// ---- Conversion --------------------------------------------------------------------

std::string ClipboardTextToUtf8(std::string_view cp866) {
  std::string out;
  for (size_t i = 0; i < cp866.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(cp866[i]);
    if (b == '\r' && i + 1 < cp866.size() && cp866[i + 1] == '\n') continue;
    if (KeptControl(b)) out.push_back(static_cast<char>(b));
    else AppendUtf8(out, Cp866ToUnicode(b));
  }
  return out;
}

std::string ClipboardTextFromUtf8(std::string_view utf8) {
  std::string out;
  char prev = 0;
  while (!utf8.empty()) {
    char32_t cp = 0;
    int len = DecodeUtf8(utf8, cp);
    uint8_t byte = '?';
    if (len <= 0) len = 1;  // a byte that is not UTF-8 becomes '?'
    else if (!UnicodeToCp866(cp, byte)) byte = '?';
    if (byte == '\n' && prev != '\r') out.push_back('\r');
    out.push_back(static_cast<char>(byte));
    prev = static_cast<char>(byte);
    utf8.remove_prefix(static_cast<size_t>(len));
  }
  return out;
}

// ---- Platform operations -----------------------------------------------------------

bool OsClipboardPut(const void* buffer, size_t size) {
  if (!ClipboardPresent() || size > kClipboardMaxPut) return false;
  ChildIo io;
  io.quiet = true;
  io.input = ClipboardTextToUtf8(std::string_view(static_cast<const char*>(buffer), size));
  return RunChild(Tools()->copy, io) == 0;
}

std::string OsClipboardGet() {
  if (!ClipboardPresent()) return {};
  ChildIo io;
  io.quiet = true;
  io.capture_output = true;
  // One character takes at most four bytes of UTF-8, so more output than this is surely
  // a text too long for the transfer.
  io.output_limit = kUtf8MaxBytes * kClipboardMaxGet + 1;
  if (RunChild(Tools()->paste, io) != 0 || io.output.size() >= io.output_limit) return {};
  std::string text = ClipboardTextFromUtf8(io.output);
  // The text and its 00h must fit the one transfer of 65535 bytes; a longer text gives
  // nothing rather than a part cut at a place the user did not choose.
  if (text.empty() || text.size() > kClipboardMaxGet - 1) return {};
  text.push_back('\0');
  return text;
}

// ---- The program's layer -----------------------------------------------------------

void ClipboardOpen() {}
void ClipboardClose() {}
void ClipboardEmpty() {}

bool ClipboardHasText(int format) {
  (void)format;
  return ClipboardPresent();
}

bool ClipboardSetData(int format, const void* buffer, size_t size) {
  (void)format;
  return OsClipboardPut(buffer, size);
}

size_t ClipboardGetData(int format, void* buffer, size_t max_size) {
  (void)format;
  std::string block = OsClipboardGet();
  size_t n = std::min(max_size, block.size());
  if (n > 0) std::memcpy(buffer, block.data(), n);
  return n;
}

bool ClipboardHasData() {
  if (ClipboardPresent()) return Reachable(Tools()->paste);
  return FileExists(HomeFile(kClipboardFileName));
}

// ---- Block.tmp ---------------------------------------------------------------------

bool WriteClipboardFile(std::string_view bytes) {
  FileIo& io = CurrentFileIo();
  const std::string name = HomeFile(kClipboardFileName);
  // Created anew, so the mode is ours and a link planted in its place is not followed.
  (void)io.Unlink(name.c_str());
  int fd = io.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    std::int64_t n = io.Write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return io.Close(fd) == 0 && ok;
}

std::string ReadClipboardFile(size_t max_bytes) {
  FileIo& io = CurrentFileIo();
  const std::string name = HomeFile(kClipboardFileName);
  // A link planted in its place is not followed: it could hand any file the user can
  // read to a paste that then goes out in a message.
  int fd = io.Open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string bytes(max_bytes, '\0');
  size_t got = 0;
  while (got < max_bytes) {
    std::int64_t n = io.Read(fd, bytes.data() + got, max_bytes - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  (void)io.Close(fd);
  bytes.resize(got);
  return bytes;
}

// ---- One line ----------------------------------------------------------------------

std::string ClipboardPaste() {
  // What the line buffer holds: never more than its 60 bytes, wherever it came from.
  std::string data;
  if (ClipboardPresent()) {
    if (ClipboardHasText(kCfOemText)) {
      char buffer[kPasteBufferSize];
      size_t n = ClipboardGetData(kCfOemText, buffer, sizeof buffer);
      data.assign(buffer, n);
    }
  } else {
    data = ReadClipboardFile(kPasteBufferSize);
  }
  size_t end = data.find_first_of(std::string_view("\0\r\n", 3));
  if (end == std::string::npos) end = data.size();
  return data.substr(0, std::min(end, kPasteMaxLength));
}

void ClipboardCopy(std::string_view text) {
  if (ClipboardPresent()) {
    std::string line(text);
    line += "\r\n";
    (void)ClipboardSetData(kCfOemText, line.data(), line.size());
  } else {
    (void)WriteClipboardFile(text);
  }
}

}  // namespace velmora
