// DialogRecord; see dialog_record.h.
#include "shell/dialog_record.h"

#include <algorithm>
#include <memory>

#include "core/ui/resource.h"
#include "tv/dialog.h"
#include "tv/program.h"

namespace velmora {

// Packs values into the flat byte record that a dialog's controls fill from and write back to, and
// reads the results out again. Each put appends a field and notes its offset; Run exchanges the
// bytes with the dialog; Number and String then advance one shared cursor, so reads must follow
// the order and types of the puts. Numbers take four bytes, lowest first.
DialogRecord& DialogRecord::PutNumber(uint32_t value) {
  fields_.push_back({bytes_.size(), 0});
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return *this;
}

DialogRecord& DialogRecord::PutString(const std::string& text, size_t width) {
  fields_.push_back({bytes_.size(), width});
  size_t n = std::min(text.size(), width);
  // A length byte precedes width bytes of text: "12" at width 5 is stored as 2, '1', '2' and three
  // zeros. Longer text is cut.
  bytes_.push_back(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  bytes_.resize(bytes_.size() + width - n, 0);
  return *this;
}

uint16_t DialogRecord::Run(int dialog) { return Run(dialog, nullptr); }

uint16_t DialogRecord::Run(int dialog, const std::function<void(TDialog&)>& prepare) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dialog));
  if (d == nullptr) return cmCancel;
  if (prepare) prepare(*d);
  return Run(*d);
}

uint16_t DialogRecord::Run(TDialog& dialog) {
  TDialog* d = &dialog;
  if (TProgram::deskTop == nullptr) return cmCancel;
  // A dialog whose controls want more than the record holds reads zeros, never past it.
  std::vector<uint8_t> rec(std::max(bytes_.size(), d->DataSize()), 0);
  std::copy(bytes_.begin(), bytes_.end(), rec.begin());
  d->SetData(rec.data());
  uint16_t result = TProgram::deskTop->ExecView(d);
  if (result != cmCancel) {
    d->GetData(rec.data());
    // Copies back just the record's own bytes, so field offsets stay valid; after cmCancel the
    // values put in remain.
    std::copy(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(bytes_.size()), bytes_.begin());
  }
  return result;
}

uint32_t DialogRecord::Number() {
  const Field& f = fields_.at(next_++);
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[f.offset + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

std::string DialogRecord::String() {
  const Field& f = fields_.at(next_++);
  // Limiting the length to the width keeps the read inside this field.
  size_t n = std::min<size_t>(bytes_[f.offset], f.width);
  return std::string(reinterpret_cast<const char*>(&bytes_[f.offset + 1]), n);
}

}  // namespace velmora
