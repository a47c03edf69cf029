// The uuencoding of bytes as text lines: "begin 644 NAME", data lines of at most 45 bytes
// each (a length character, then four characters per three bytes), "`" and "end". It
// holds no file and no screen, so the editor's insert and the text export share it.
//
//   for (const std::string& line : UuencodeLines(bytes, "photo.jpg")) Out(line);
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The most bytes one data line carries.
inline constexpr size_t kUuLineBytes = 45;

// One data line for 1 to 45 bytes: 20h + count, then for each group of three bytes
// (the last filled with zeros) four characters 20h + a 6-bit value, 0 written as "`".
std::string UuencodeLine(std::string_view chunk);

// The whole file as lines without line ends: "section 1 of file NAME", "begin 644 NAME",
// one data line per 45 bytes (none for an empty file, never an empty data line), "`",
// "end". NAME is the name as given.
std::vector<std::string> UuencodeLines(std::string_view bytes, std::string_view name);

}  // namespace velmora
