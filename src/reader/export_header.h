// The header block of a message exported as text: the area line, the number line, the
// From, To and Subj lines and the rule below them. The message export of the reader and
// the area export through the archiver write it with this one function, and the text
// import reads the same columns back (text_import.h). No screen is involved.
//
//   ExportHeader h{"Fido chat", "2:9999/1", "CHAT", 5, 120, "", "Ann", "2:5020/1", ...};
//   out += ExportHeaderText(h);   // six lines, each ended by "\n"
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The horizontal line character of the area line and the rule.
inline constexpr char kExportLineChar = '\xC4';
// The area line and the rule are this long when their texts fit.
inline constexpr size_t kExportLineWidth = 79;
// The From line: the origin address starts after this many characters, the date after
// kExportDateColumn (when the name and the address fit).
inline constexpr size_t kExportAddrColumn = 45;
inline constexpr size_t kExportDateColumn = 61;
// The own address in the area line is cut to this length.
inline constexpr size_t kExportOwnAddrMax = 16;

struct ExportHeader {
  std::string areaDescr;
  std::string ownAddr;
  std::string areaTag;
  int32_t shownNum = 0;
  int32_t total = 0;
  std::string linksText;
  std::string fromName;
  std::string origAddr;
  std::string dateText;
  std::string timeText;
  std::string toName;
  std::string subject;
};

// The line character, a blank, the description, " (", the own address, ") ", line
// characters, a blank, the tag, a blank and the line character: 79 characters long
// when the texts leave room, else without filling.
std::string ExportAreaLine(const std::string& descr, const std::string& ownAddr,
                           const std::string& tag);

// The six header lines. The address starts in column 46 and the date in column 62
// when the name and the address fit; a long name or a long address is still followed
// by a blank, so that the import can always tell the fields apart.
std::string ExportHeaderText(const ExportHeader& h);

}  // namespace velmora
