// The sections of a file posted uuencoded.
#include "writer/uuencode_file.h"

#include <algorithm>

#include "core/fileio.h"
#include "core/strutil.h"
#include "core/uucode.h"
#include "core/whole_file.h"

namespace velmora {

namespace {

// Encodes a file held in memory into message sections that can be checked one by one. UuencodeFile
// reads the bytes and cleans the name, then UuencodeSections works out the total first, since
// every header shows it, and fills the sections in order from one running offset. A
// UueSectionWriter per section keeps the checksum and size, so counted lines must be added in
// their final order and before the sum line.
constexpr size_t kBarColumn = 39;  // "[" of the section header, from 0
constexpr int kBarCells = 20;

// One section being built: its lines and the sum and size of the counted ones.
class UueSectionWriter {
 public:
  explicit UueSectionWriter(TextPart& lines) : lines_(lines) {}

  void Plain(std::string line) { lines_.push_back(std::move(line)); }
  // A line that counts into the section's sum and size (with the LF that ends it).
  void Counted(std::string line) {
    sum_ = BsdSum(line, sum_);
    sum_ = BsdSumStep(sum_, '\n');
    // The extra 1 is the LF, which is summed but not stored in the line: "end" adds 4 to the size.
    size_ += line.size() + 1;
    lines_.push_back(std::move(line));
  }
  void SumLine(const std::string& what) {
    Plain("sum -r/size " + std::to_string(sum_) + "/" + std::to_string(size_) + " " + what);
  }

 private:
  TextPart& lines_;
  uint16_t sum_ = 0;
  std::uint64_t size_ = 0;
};

std::string SectionDescription(size_t k, size_t total) {
  // Must come before the test for k == 1, because a single section is also the first one.
  if (total == 1) return "section (from \"begin\" to \"end\")";
  if (k == 1) return "section (from \"begin\" to last encoded line)";
  return "section (from first to last encoded line)";
}

}  // namespace

// The sum parameter lets a caller carry on from an earlier result, as the section writer does from
// line to line.
uint16_t BsdSum(std::string_view bytes, uint16_t sum) {
  for (char c : bytes) sum = BsdSumStep(sum, static_cast<uint8_t>(c));
  return sum;
}

std::string UueAnnouncedName(std::string_view path) {
  std::string name = Trim(JustFileName(path));
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= 0x20) c = '_';
  return name;
}

size_t UueSectionCount(std::uint64_t size, size_t lines) {
  lines = std::max(lines, kUueMinSectionLines);
  // Rounds up, so a partly filled last line counts. With 150 lines a section, 299 data lines give
  // 2 sections, 300 give 3, and an empty file gives 1.
  const std::uint64_t dataLines = (size + kUuLineBytes - 1) / kUuLineBytes;
  return static_cast<size_t>(dataLines / lines + 1);
}

std::string UueSectionHeader(size_t k, size_t total, std::string_view name) {
  std::string line = "section " + std::to_string(k) + " of " + std::to_string(total) + " of file " +
                     std::string(name) + " ";
  // A long name is not cut; it pushes the bar further right.
  if (line.size() < kBarColumn) line.append(kBarColumn - line.size(), ' ');
  // Rounds down: section 2 of 3 has 13 filled cells and 7 dashes, and the last section always has
  // all 20.
  const int full = total <= 1 ? kBarCells : static_cast<int>(k * kBarCells / total);
  return line + "[" + std::string(static_cast<size_t>(full), kPostBlockChar) +
         std::string(static_cast<size_t>(kBarCells - full), '-') + "]";
}

bool UuencodeSections(std::string_view bytes, std::string_view name, size_t lines,
                      std::vector<TextPart>* sections, const UueProgress& progress) {
  sections->clear();
  // The same minimum as in UueSectionCount; with a different one the loop below could run out of
  // sections before the data ends.
  lines = std::max(lines, kUueMinSectionLines);
  const size_t total = UueSectionCount(bytes.size(), lines);
  sections->reserve(total);
  size_t at = 0;
  for (size_t k = 1; k <= total; ++k) {
    UueSectionWriter section(sections->emplace_back());
    section.Plain(UueSectionHeader(k, total, name));
    section.Plain("");
    if (k == 1) section.Counted("begin 644 " + std::string(name));
    // The offset carries over from section to section. It is tested before every line because it
    // can pass the end after a short last line, and it also leaves a last section without data
    // lines when the earlier ones took everything.
    for (size_t n = 0; n < lines && at < bytes.size(); ++n, at += kUuLineBytes) {
      section.Counted(UuencodeLine(bytes.substr(at, kUuLineBytes)));
      // An empty progress function is not called. A cancel also discards the sections already
      // finished.
      if (progress && !progress(k, total)) {
        sections->clear();
        return false;
      }
    }
    if (k == total) {
      section.Counted("`");
      section.Counted("end");
    } else {
      section.Plain("");
    }
    section.SumLine(SectionDescription(k, total));
    if (k == total) {
      section.Plain("sum -r/size " + std::to_string(BsdSum(bytes)) + "/" + std::to_string(bytes.size()) +
                    " entire input file");
    }
  }
  return true;
}

int UuencodeFile(const std::string& path, size_t lines, std::vector<TextPart>* sections,
                 const UueProgress& progress) {
  sections->clear();
  std::string bytes;
  if (!ReadWholeFile(path, kPostFileMax, /*followLinks=*/true, bytes)) return kUueCantOpen;
  return UuencodeSections(bytes, UueAnnouncedName(path), lines, sections, progress) ? kUueDone
                                                                                     : kUueCancelled;
}

}  // namespace velmora
