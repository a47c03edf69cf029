// The header block of the text export.
#include "reader/export_header.h"

namespace velmora {

namespace {
void PadTo(std::string& line, size_t length) {
  if (line.size() < length) line.append(length - line.size(), ' ');
}
}  // namespace

std::string ExportAreaLine(const std::string& descr, const std::string& ownAddr,
                           const std::string& tag) {
  std::string head = std::string(1, kExportLineChar) + " " + descr + " (" +
                     ownAddr.substr(0, kExportOwnAddrMax) + ") ";
  std::string tail = " " + tag + " " + kExportLineChar;
  size_t used = head.size() + tail.size();
  size_t fill = used < kExportLineWidth ? kExportLineWidth - used : 0;
  return head + std::string(fill, kExportLineChar) + tail;
}

std::string ExportHeaderText(const ExportHeader& h) {
  std::string out = ExportAreaLine(h.areaDescr, h.ownAddr, h.areaTag) + "\n";
  out += " Msg# : " + std::to_string(h.shownNum) + " of " + std::to_string(h.total) + "  " +
         h.linksText + "\n";
  std::string from = " From : " + h.fromName;
  // A name that reaches the address column is still followed by a blank, so that the
  // import can tell the address from the name's last word.
  if (from.size() >= kExportAddrColumn) from += ' ';
  PadTo(from, kExportAddrColumn);
  from += h.origAddr;
  // The import finds the date after the address word: never glue them together.
  if (from.size() >= kExportDateColumn) from += ' ';
  PadTo(from, kExportDateColumn);
  out += from + h.dateText + "  " + h.timeText + "\n";
  out += " To   : " + h.toName + "\n";
  out += " Subj : " + h.subject + "\n";
  out += std::string(kExportLineWidth, kExportLineChar) + "\n";
  return out;
}

}  // namespace velmora
