// The message export as text, without a screen: one message in the export layout (the
// shared header block, the text, two empty lines; LF ends), the text-only form, and the
// export file, whose every write is checked: an overwrite replaces the old file only once
// the new one is whole, and a failed append cuts the file back to its old length.
//
//   TextExportFile out;
//   if (out.Open(name, ExportMode::kAppend) == 0 && out.Write(ExportMsgText(h, lines, false, t))
//       == 0 && out.Commit() == 0) { ... } else ShowError(...);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/export_header.h"

namespace velmora {

// The text-only lines: the message's lines without its tearline (line `tear_line`, from 1,
// when it begins "---"), a "... " tagline just before it, and the origin line (" * O")
// after it. The same kinds of line anywhere else in the body stay.
std::vector<std::string> TextOnlyLines(const std::vector<std::string>& lines, size_t tear_line);

// One exported message: the header block (left out with `text_only`), the text lines
// (text-only lines with `text_only`) and two empty lines, every line ended by LF.
std::string ExportMsgText(const ExportHeader& header, const std::vector<std::string>& lines,
                          bool text_only, size_t tear_line);

enum class ExportMode : std::uint8_t { kOverwrite, kAppend };

// The export file of one run. Results are 0 or a DOS code. Without a Commit the run
// leaves the file as it was: an overwrite's temporary file is removed, an append is cut
// back.
class TextExportFile {
 public:
  TextExportFile() = default;
  ~TextExportFile();
  TextExportFile(const TextExportFile&) = delete;
  TextExportFile& operator=(const TextExportFile&) = delete;

  // kOverwrite writes a temporary file beside `name` (a missing file is made anew the same
  // way); kAppend opens `name` (created when missing) and notes its length.
  [[nodiscard]] int Open(const std::string& name, ExportMode mode);
  [[nodiscard]] int Write(std::string_view bytes);
  // Makes the run's text the file's: fsync, then for an overwrite the rename over it.
  [[nodiscard]] int Commit();

 private:
  void Abandon();

  int fd_ = -1;
  ExportMode mode_ = ExportMode::kAppend;
  std::string name_;
  std::string temp_;
  std::int64_t old_size_ = 0;
  bool failed_ = false;
  bool running_ = false;  // opened and neither committed nor abandoned
};

}  // namespace velmora
