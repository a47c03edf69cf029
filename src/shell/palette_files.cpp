// Palette files; see palette_files.h.
#include "shell/palette_files.h"

#include <memory>

#include "core/fileio.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "tv/program.h"

namespace velmora {

namespace {
// Entries 139-146 and 164 are the program's own and never come from a file.
constexpr uint8_t kFixedEntries[8] = {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E};
// Both positions count from 1, as palette entries do, so entry 139 sits at string index 138.
constexpr size_t kFirstFixed = 139;
constexpr size_t kEntry164 = 164;
constexpr uint8_t kEntry164Value = 0x3F;
}  // namespace

// Entry n lands in byte n because byte 0 holds the count. A palette shorter than 200 leaves zeros
// in the remaining entries, and a longer one is cut.
std::vector<uint8_t> EncodePaletteFile(const std::string& palette) {
  std::vector<uint8_t> bytes(kPaletteFileSize, 0);
  bytes[0] = kPaletteEntryCount;
  for (size_t i = 0; i < kPaletteEntryCount && i < palette.size(); ++i)
    bytes[i + 1] = static_cast<uint8_t>(palette[i]);
  return bytes;
}

// 201 bytes are enough; the unused tail up to 256 may be absent. The result is built in `out` and
// moved at the end, so a refusal leaves `palette` as it was.
bool DecodePaletteFile(std::span<const uint8_t> bytes, std::string& palette) {
  if (bytes.size() < kPaletteEntryCount + 1u || bytes[0] != kPaletteEntryCount) return false;
  std::string out(kPaletteEntryCount, '\0');
  for (size_t entry = 1; entry <= kPaletteEntryCount; ++entry) out[entry - 1] = static_cast<char>(bytes[entry]);
  // Runs after the copy so that the program's values replace the file's: k = 0 writes index 138
  // (entry 139) and k = 7 writes index 145 (entry 146).
  for (size_t k = 0; k < sizeof kFixedEntries; ++k) out[kFirstFixed - 1 + k] = static_cast<char>(kFixedEntries[k]);
  out[kEntry164 - 1] = static_cast<char>(kEntry164Value);
  palette = std::move(out);
  return true;
}

std::string PaletteFileName(std::string name) {
  // Only the last path part is searched: "my.dir/blue" becomes "my.dir/blue.pal", while "blue.old"
  // is kept.
  if (JustFileName(name).find('.') == std::string::npos) name += ".pal";
  return name;
}

int SavePaletteFile(const std::string& path, const std::string& palette) {
  std::vector<uint8_t> bytes = EncodePaletteFile(palette);
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int LoadPaletteFile(const std::string& path, std::string& palette) {
  int64_t size = GetFileSize(path);
  if (size < 0) return 2;  // file not found
  // At most 256 bytes are read, however long the file is. A short file gives a short buffer, which
  // DecodePaletteFile then refuses.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(size, kPaletteFileSize)));
  if (int e = ReadFileBlock(path, bytes.data(), bytes.size())) return e;
  return DecodePaletteFile(bytes, palette) ? 0 : kPaletteFileRefused;
}

std::string AskPaletteFileName(const std::string& title, const std::string& ext) {
  // No desktop gives the same empty name as a cancelled dialog, so callers need one test for both.
  if (TProgram::deskTop == nullptr) return std::string();
  FileDialog d(title, GetLangStr(lngOK), ext, HomeFile("colors"));
  if (TProgram::deskTop->ExecView(&d) != cmOK) return std::string();
  return d.FileName();
}

}  // namespace velmora
