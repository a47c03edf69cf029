// ProgressDialog: the small non-modal dialog of a long operation over many messages or
// areas, with a status line ("Scanning 5 of 120") and a bar of 20 cells. The operation
// inserts it into the desktop, calls Update as it goes and removes it when done.
//
//   auto* p = new ProgressDialog(LangStr(lngProgressScan));
//   TProgram::deskTop->Insert(p);
//   for (int i = 0; i < n; ++i) velmora::Update(p, "Area", i + 1, n);
//   delete p;                    // a window leaves its owner when destroyed
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/dialog.h"
#include "tv/statictext.h"

namespace velmora {

inline constexpr int kProgressCells = 20;

// The word between the two numbers (language string 144), fetched on first use and kept
// for the run.
const std::string& OfWord();

class ProgressDialog : public TDialog {
 public:
  explicit ProgressDialog(std::string title);
  uint32_t StreamType() const override { return 0; }

  TStaticText* statusText = nullptr;
  TStaticText* barText = nullptr;
};

// The bar for current of total: one full block per done cell, the medium shade for the
// rest, always 20 cells (a count below 0 shows none done, one past the total all); a
// total of 0 counts as done.
std::string ProgressBarText(int32_t current, int32_t total);

// Sets the status text (label, current, OfWord, total, centred) and the bar, and
// redraws them. Always false: callers that test it never stop early. (Inside a view's
// member function, call it as velmora::Update: TView::Update hides it there.)
bool Update(ProgressDialog* dialog, std::string_view label, int32_t current, int32_t total);

}  // namespace velmora
