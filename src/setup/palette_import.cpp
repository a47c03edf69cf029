// The DN colour file import and the derived entries of the colours record.
#include "setup/palette_import.h"

namespace velmora {
namespace {

// One row of the import table: palette entries first..last take the file's bytes from
// `from` on, or, with `single`, all the one byte at `from`.
struct ImportRow {
  int first, last, from;
  bool single;
};

// In this order: later rows overwrite earlier ones (62, 63, 78 and 79 take their own
// bytes first and then the single bytes DN keeps their colours in).
constexpr ImportRow kDnImport[] = {
    {5, 11, 5, false},      {37, 65, 37, false},    {68, 81, 68, false},
    {62, 62, 178, true},    {63, 63, 179, true},    {78, 78, 182, true},
    {79, 79, 185, true},    {94, 94, 183, true},    {104, 108, 61, true},
    {190, 192, 190, false}, {84, 93, 84, false},    {165, 165, 165, false},
    {179, 186, 179, false},
};
// Entries 13-18 then copy 6-11 of the palette as it now stands, and 116-123 come last.
constexpr ImportRow kDnImportLast = {116, 123, 116, false};
constexpr int kHighestImported = 192;

constexpr int kEditorFirst = 13, kEditorCount = 6, kEditorSource = 6;
constexpr int kPassiveFrame = 32, kActiveFrame = 33;

void CopyEditorEntries(std::string& palette) {
  for (int i = 0; i < kEditorCount; ++i) palette[kEditorFirst + i - 1] = palette[kEditorSource + i - 1];
}

void ApplyRow(const ImportRow& row, std::span<const uint8_t> bytes, std::string& palette) {
  for (int k = row.first; k <= row.last; ++k) {
    const int from = row.single ? row.from : row.from + (k - row.first);
    palette[static_cast<size_t>(k - 1)] = static_cast<char>(bytes[static_cast<size_t>(from)]);
  }
}

}  // namespace

bool ImportDnPalette(std::span<const uint8_t> bytes, std::string& palette) {
  if (bytes.size() < kDnPaletteFileSize || palette.size() < static_cast<size_t>(kHighestImported))
    return false;
  for (const ImportRow& row : kDnImport) ApplyRow(row, bytes, palette);
  CopyEditorEntries(palette);
  ApplyRow(kDnImportLast, bytes, palette);
  return true;
}

void FinishColorsRecord(std::span<uint8_t> record) {
  if (record.size() <= static_cast<size_t>(kActiveFrame)) return;
  for (int i = 0; i < kEditorCount; ++i) record[kEditorFirst + i] = record[kEditorSource + i];
  record[kPassiveFrame] = record[kActiveFrame];
}

}  // namespace velmora
