// The reader's commands that turn messages into something else: the shown text recoded
// with an .xlt table, messages exported as a text file, and files uudecoded from the
// messages of the area. Each asks with its dialogs and works through the UI-free parts
// (xlt_recode.h, text_export.h, uudecode.h); no command changes the current directory.
//
//   if (HandleTextOutCommand(reader, command)) return;   // in the reader's dispatch
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct AreaContext;
class ReaderWindow;

// The range of a uudecode scan (the record of dialog 19).
inline constexpr uint32_t kUueFromLastScan = 0;
inline constexpr uint32_t kUueFromFirst = 1;
inline constexpr uint32_t kUueFromCurrent = 2;

// cmXltRecode, cmExportText, cmUudecode and cmUudecodeFromHere of the reader; false for
// any other command.
bool HandleTextOutCommand(ReaderWindow& reader, uint16_t command);

// Asks for a table in HomeDir + "xlt/" and recodes the context's text lines and subject;
// true when they were recoded (the caller redraws).
bool XltRecode(AreaContext& ctx);

// The export of the current or the marked messages as text.
void ExportMsgsAsText(AreaContext& ctx);

// The export name and the text-only flag (bit 0), kept for the run as the dialog left them.
struct ExportSettings {
  std::string name;
  uint32_t textOnly = 0;
};
ExportSettings& RunExportSettings();

// A value put into an export file name in place of a token: '/', '\' and ".." become '_',
// so that a message's fields never choose the directory the file lands in.
std::string SafeFileNameValue(std::string_view value);

// The export name of the context: the run's name taken anew from the profile's OutputFile
// when that changed (HomeDir + "velmora.out" when it is empty), its tokens expanded with
// SafeFileNameValue, '\' made '/', and every ':' from the third character on a blank.
std::string& ExpandExportName(AreaContext& ctx);

// The uudecode command with a range choice: dialog 19, the scan with its progress, the
// area's UudecodeMark.
void UudecodeScan(AreaContext& ctx, uint32_t range);

// The default target of a scan: the directory part of OutputFile without its last '/'
// (or '\'), else the home directory, without a trailing '/'.
std::string DefaultUudecodeDir(const std::string& outputFile);

}  // namespace velmora
