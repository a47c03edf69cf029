// Layout and run helpers of the setup dialogs.
#include "setup/dialogs/dialog_parts.h"

#include <cstring>
#include <memory>

#include "core/ui/resource.h"
#include "tv/commands.h"
#include "tv/program.h"

namespace velmora {

// Builds dialogs from common parts, packs their field values into flat byte records and runs them
// modally. A caller adds fields to a DialogRecord in the dialog's own order, passes it to
// RunStoredDialog or RunDialog, and on cmOK reads the fields back by the indexes they were added
// under. RunDialog takes over the dialog and frees it, while ExecModal leaves the view with its
// caller.
TDialog* NewSetupDialog(int w, int h, std::string title, uint16_t helpCtx) {
  auto* d = new TDialog(TRect(0, 0, w, h), std::move(title));
  d->options |= ofCentered;
  d->helpCtx = helpCtx;
  return d;
}

void InsertListParts(TDialog* d, TView* list, TScrollBar* bar, const TRect& labelRect,
                     std::string label) {
  d->Insert(bar);
  d->Insert(list);
  // The label keeps a pointer to the list it selects; the dialog owns all three views.
  d->Insert(new TLabel(labelRect, std::move(label), list));
}

void InsertButtonColumn(TDialog* d, int x, int y, const std::vector<ButtonSpec>& buttons, int width) {
  for (const ButtonSpec& b : buttons) {
    d->Insert(new TButton(TRect(x, y, x + width, y + 2), b.title, b.command, b.flags));
    y += 2;
  }
}

TInputLine* InsertLabelledInput(TDialog* d, const TRect& input, int maxLen, const TRect& labelRect,
                                std::string label) {
  auto* line = new TInputLine(input, maxLen);
  d->Insert(line);
  d->Insert(new TLabel(labelRect, std::move(label), line));
  return line;
}

// The field takes 1 + maxLen bytes whatever the text, so later fields keep their places: "ab" with
// maxLen 7 gives 2, 'a', 'b' and five zeros. The single length byte limits maxLen to 255.
int DialogRecord::AddString(const std::string& text, size_t maxLen) {
  offsets_.push_back(bytes_.size());
  const size_t n = text.size() < maxLen ? text.size() : maxLen;
  bytes_.push_back(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  bytes_.resize(offsets_.back() + 1 + maxLen, 0);
  return static_cast<int>(offsets_.size()) - 1;
}

int DialogRecord::AddNumber(uint32_t value) {
  offsets_.push_back(bytes_.size());
  // Low byte first on any machine: 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return static_cast<int>(offsets_.size()) - 1;
}

std::string DialogRecord::String(int field) const {
  // Strings and numbers share one index sequence. An index that was not added throws from at(),
  // but the kind of field is not checked.
  const size_t at = offsets_.at(static_cast<size_t>(field));
  return std::string(reinterpret_cast<const char*>(&bytes_[at + 1]), bytes_[at]);
}

uint32_t DialogRecord::Number(int field) const {
  const size_t at = offsets_.at(static_cast<size_t>(field));
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

uint16_t ExecModal(TView* view) {
  if (view == nullptr || TProgram::application == nullptr) return cmCancel;
  return TProgram::application->ExecView(view);
}

uint16_t RunDialog(TDialog* dialog, DialogRecord* rec) {
  // Ownership is taken before the checks, so the dialog is freed on the early return too.
  std::unique_ptr<TDialog> d(dialog);
  if (!d || TProgram::application == nullptr) return cmCancel;
  // The dialog's own record may be shorter than ours (a stored dialog of another build):
  // it reads and writes only its own part of a buffer at least as long as both.
  std::vector<uint8_t> buffer;
  if (rec != nullptr) {
    buffer = rec->Bytes();
    if (buffer.size() < d->DataSize()) buffer.resize(d->DataSize(), 0);
    d->SetData(buffer.data());
  }
  const uint16_t result = TProgram::application->ExecView(d.get());
  if (rec != nullptr && result == cmOK) {
    d->GetData(buffer.data());
    // Only the record's own length is copied back; its size and field offsets stay valid, and
    // extra bytes of a longer dialog are dropped.
    std::memcpy(rec->Data(), buffer.data(), rec->Size());
  }
  return result;
}

uint16_t RunStoredDialog(int number, DialogRecord* rec, uint16_t helpCtx) {
  auto* d = dynamic_cast<TDialog*>(LoadDialog(number));
  if (d == nullptr) return cmCancel;
  // 0 keeps the help context the dialog was stored with.
  if (helpCtx != 0) d->helpCtx = helpCtx;
  return RunDialog(d, rec);
}

}  // namespace velmora
