// ProgressDialog: its two texts and Update.
#include "core/ui/progress_dialog.h"

#include <algorithm>
#include <cstdint>

#include "core/resid.h"
#include "core/ui/resource.h"

namespace velmora {

namespace {

constexpr char kDoneCell = '\xDB';  // full block
constexpr char kLeftCell = '\xB1';  // medium shade
// The status text before the first Update: blanks, centred.
constexpr size_t kStatusBlanks = 26;

std::string Centred(std::string_view text) {
  std::string line(1, kCenterChar);
  line += text;
  return line;
}

}  // namespace

const std::string& OfWord() {
  static const std::string word = LangStr(lngOfWord);
  return word;
}

ProgressDialog::ProgressDialog(std::string title) : TDialog(TRect(0, 0, 34, 7), std::move(title)) {
  options |= ofCentered;
  statusText = new TStaticText(TRect(7, 2, 29, 3), Centred(std::string(kStatusBlanks, ' ')));
  Insert(statusText);
  barText = new TStaticText(TRect(7, 3, 27, 4), std::string(kProgressCells, ' '));
  Insert(barText);
}

std::string ProgressBarText(int32_t current, int32_t total) {
  int cells = kProgressCells;
  if (total != 0) {
    // The whole part of current / total x 20 (19 of 20 is 19 cells), exact in integers.
    int64_t share = static_cast<int64_t>(current) * kProgressCells / total;
    cells = static_cast<int>(std::clamp<int64_t>(share, 0, kProgressCells));
  }
  return std::string(static_cast<size_t>(cells), kDoneCell) +
         std::string(static_cast<size_t>(kProgressCells - cells), kLeftCell);
}

bool Update(ProgressDialog* dialog, std::string_view label, int32_t current, int32_t total) {
  if (dialog == nullptr) return false;
  std::string status = std::string(label) + " " + std::to_string(current) + " " + OfWord() + " " +
                       std::to_string(total);
  dialog->statusText->SetText(Centred(status));
  dialog->barText->SetText(ProgressBarText(current, total));
  return false;
}

}  // namespace velmora
