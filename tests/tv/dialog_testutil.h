// Helpers for the dialog tests: a sample dialog with one control of each kind, running
// a dialog modally on the headless screen, and reading a row of the shown screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/headless_testutil.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/statictext.h"

namespace velmora::testing {

// The sample dialog's controls in insertion (Tab) order, and its data record:
// the name line (counted string of 21 bytes), the options (32-bit), the kind (32-bit).
struct SampleDialog {
  TDialog* dialog;
  TStaticText* note;
  TLabel* nameLabel;
  TInputLine* name;
  TCheckBoxes* options;
  TRadioButtons* kind;
  TButton* ok;
  TButton* cancel;
  TButton* apply;
};
inline constexpr size_t kSampleNameSize = 21;
inline constexpr size_t kSampleRecordSize = kSampleNameSize + 4 + 4;
inline constexpr uint16_t kCmApply = 300;

SampleDialog MakeSampleDialog();

struct SampleRecord {
  std::string name;
  uint32_t options = 0;
  uint32_t kind = 0;
};
void PackSample(const SampleRecord& r, unsigned char* rec);
SampleRecord UnpackSample(const unsigned char* rec);

// Runs the dialog modally on the desktop with the scripted events already pushed.
inline uint16_t RunModal(HeadlessApp& h, TView* d) { return h.app->deskTop->ExecView(d); }

// The screen position of a view's local point.
inline TPoint At(const TView* v, int x, int y) { return v->MakeGlobal({x, y}); }

}  // namespace velmora::testing
