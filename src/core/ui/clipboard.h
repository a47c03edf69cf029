// The clipboard: the system clipboard when one is reachable (wl-copy/wl-paste under
// Wayland, xclip under X11; text converted CP866 <-> UTF-8), else the file Block.tmp in
// the home directory, created anew with mode 0600 for every copy. InitClipboard decides
// between the two once at start. Whole blocks go through ClipboardSetData and
// ClipboardGetData (or, without a system clipboard, ReadClipboardFile and
// WriteClipboardFile); input lines copy and paste one line.
//
// Block.tmp is the user's clipboard and nothing else: scratch work of the editor (undo,
// formatting, reading files in) must use a file or memory of its own.
//
//   InitClipboard();
//   ClipboardCopy("abc");                 // Block.tmp holds exactly "abc"
//   std::string line = ClipboardPaste();  // "abc"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr std::string_view kClipboardFileName = "Block.tmp";
// The clipboard format of OEM (CP866) text; the only one there is.
inline constexpr int kCfOemText = 7;
// The most one put takes, and one get gives.
inline constexpr size_t kClipboardMaxPut = 65534;
inline constexpr size_t kClipboardMaxGet = 65535;
// The one-line paste of an input line: what it reads, and the longest line it gives.
inline constexpr size_t kPasteBufferSize = 60;
inline constexpr size_t kPasteMaxLength = 59;

// The programs that reach a system clipboard: copy reads the UTF-8 text on its standard
// input, paste writes it on its standard output.
struct ClipboardTools {
  std::vector<std::string> copy;
  std::vector<std::string> paste;
};

// Set by InitClipboard: true when a system clipboard is reachable for this run.
bool ClipboardPresent();
// Finds the tools of a reachable system clipboard (WAYLAND_DISPLAY with wl-copy and
// wl-paste, else DISPLAY with xclip); false when there is none.
[[nodiscard]] bool ClipboardDetect(ClipboardTools* tools);
void InitClipboard();
// For tests: use these tools (present), or none (absent: Block.tmp).
void SetClipboardTools(const ClipboardTools* tools);

// The platform operations: put the CP866 text on the system clipboard (false when
// absent, too long or refused); get its text as CP866 followed by one 00h byte (empty
// when absent, holding nothing, or holding more than the 65535 bytes of one transfer).
[[nodiscard]] bool OsClipboardPut(const void* buffer, size_t size);
std::string OsClipboardGet();

// The clipboard layer of the program's block users.
void ClipboardOpen();
void ClipboardClose();
void ClipboardEmpty();
// True when the system clipboard is present (whether it holds text is not asked).
bool ClipboardHasText(int format);
// OsClipboardPut; the format is always OEM text.
bool ClipboardSetData(int format, const void* buffer, size_t size);
// Copies at most max_size bytes of the text and its 00h into buffer; the count copied,
// 0 when the clipboard gave nothing.
size_t ClipboardGetData(int format, void* buffer, size_t max_size);
// With a system clipboard: whether it is still reachable; else whether Block.tmp exists.
bool ClipboardHasData();

// Block.tmp: created anew (mode 0600, an old file or link in its place is removed
// first) with exactly these bytes; false when it cannot be written.
[[nodiscard]] bool WriteClipboardFile(std::string_view bytes);
// At most max_bytes of Block.tmp; empty when it is missing or a link.
std::string ReadClipboardFile(size_t max_bytes);

// One line for an input line: the first line of the clipboard, at most 59 characters,
// up to the first 00h, CR or LF; empty when the clipboard holds nothing.
std::string ClipboardPaste();
// One line from an input line: with a system clipboard the text and CR LF, else
// Block.tmp holding exactly the text.
void ClipboardCopy(std::string_view text);

// The conversions at the system clipboard's edge: CP866 to UTF-8 with CR LF written as
// LF, and back with LF written as CR LF (characters CP866 lacks become '?').
std::string ClipboardTextToUtf8(std::string_view cp866);
std::string ClipboardTextFromUtf8(std::string_view utf8);

}  // namespace velmora
