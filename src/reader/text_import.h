// The import of messages from text in the export layout (export_header.h): each header
// block starts a message, the lines after it are its text, and the messages go into a
// new JAM base made for them. The From line is read from its right end (from_line.h). The area import through the archiver reads its unpacked
// text with it. No screen is involved.
//
//   std::string name = "AREA1";                      // in dir
//   if (ImportMsgFromText("/home/u/archive/temp/", name)) OpenBase("J" + name);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The most bytes of text the import reads.
inline constexpr int64_t kImportTextMax = 64 * 1024 * 1024;

// "12 Jan 98", "Mon 12 Jan 98" and "12 \x9F\x8D\x82 98" become "01-12-98"; an unknown
// month gives 00; a text without a blank stays as it is.
std::string ExportDateToMsgDate(std::string text);
// The text without any blank.
std::string RemoveBlanks(std::string_view text);

// The lines of a text with LF, CR LF or CR ends.
std::vector<std::string> SplitTextLines(std::string_view text);

// The serial name of a new base in dir: eight lower-case hexadecimal digits of the
// packed date and time plus a random number below 100, counted up while a base of that
// name (or any of its files) exists already.
std::string NewImportBaseName(const std::string& dir, uint32_t packedNow, uint32_t random);

// Reads dir + fileName (a regular file; a link or another kind of entry is refused) into
// a new JAM base in dir, each message's text without the two empty lines the export
// ends it with. True when the base was made and every message saved; fileName then
// holds the new base's path (dir and serial, without the type letter). A missing or
// unreadable text gives false before any base is made; a failed save gives false at
// once (the messages saved before it stay in the new base, fileName is unchanged).
[[nodiscard]] bool ImportMsgFromText(const std::string& dir, std::string& fileName);

}  // namespace velmora
