// The viewer settings dialog.
#include "setup/dialogs/viewer_options_dialog.h"

#include <memory>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/commands.h"

namespace velmora {

// Runs the viewer settings dialog on copies and writes them to the setup record only after OK. The
// input lines and check boxes exchange their values through a DialogRecord, by position, while the
// settings behind the three buttons are kept in a ViewerExtras the dialog points to.
// RunViewerSetup fills both before the dialog runs and stores both afterwards, so what a
// sub-dialog accepted is still dropped when the main dialog is cancelled.
ViewerExtras ViewerExtras::Of(const SetupRecord& rec) {
  // Filled by position, so the order must follow the struct's fields; the two attribute words have
  // the same type, and swapping them would still compile.
  return {rec.ViewerOptions, rec.CrossPostText, rec.DefaultEchoAttr, rec.DefaultNetAttr};
}

void ViewerExtras::StoreInto(SetupRecord& rec) const {
  rec.ViewerOptions = ViewerOptions;
  rec.CrossPostText = CrossPostText;
  rec.DefaultEchoAttr = DefaultEchoAttr;
  rec.DefaultNetAttr = DefaultNetAttr;
}

// No frame of its own: the stream holds the stored one.
ViewerOptionsDialog::ViewerOptionsDialog(Stored) : TDialog(TRect(), std::string(), nullptr) {}

ViewerOptionsDialog::ViewerOptionsDialog() : TDialog(TRect(0, 0, 62, 18), "Viewer settings") {
  options |= ofCentered;
  // The four lines and then the check boxes are inserted in the order in which RunViewerSetup adds
  // their values to its record; the two have to change together.
  InsertLabelledInput(this, TRect(3, 3, 35, 4), kWhoToLength, TRect(2, 2, 34, 3), "~W~ho new messages go to");
  InsertLabelledInput(this, TRect(3, 5, 45, 6), kCarbonCopyLength, TRect(2, 4, 34, 5), "~C~arbon-copy area");
  InsertLabelledInput(this, TRect(3, 7, 45, 8), kLineUnderHederLength, TRect(2, 6, 34, 7),
                      "~L~ine under the header");
  InsertLabelledInput(this, TRect(3, 9, 25, 10), kViewerGateLength, TRect(2, 8, 24, 9), "~G~ate");
  // Each box is one bit of CarbonCopyFlags, the first being bit 0: the first and third ticked give
  // 1 + 4 = 5.
  auto* flags = new TCheckBoxes(TRect(3, 12, 40, 16), {"Copy ~e~chomail", "Copy ~n~etmail",
                                                       "Copy posted ~f~iles",
                                                       "~A~nswers back to their area"});
  Insert(flags);
  Insert(new TLabel(TRect(2, 11, 30, 12), "Carbon-copy ~r~ules", flags));
  // Two columns wider than the buttons below: "Echo attr" and its shadow take 12.
  InsertButtonColumn(this, 47, 3, {{"~V~iewer", setup_commands::kViewerFlagsSetup},
                                   {"Ec~h~o attr", setup_commands::kEchoAttrSetup},
                                   {"Ne~t~ attr", setup_commands::kNetAttrSetup}}, 12);
  InsertButtonColumn(this, 47, 12, {{"O~K~", cmOK, bfDefault}, {"Cancel", cmCancel}});
  SelectNext(false);
}

void ViewerOptionsDialog::SelectFirstLine() {
  for (TView* v : Subviews())
    if (auto* line = dynamic_cast<TInputLine*>(v)) {
      line->Select();
      return;
    }
}

TObject* ViewerOptionsDialog::Build(TStream& s) {
  // The Stored constructor inserts no controls, leaving them to Load; the default one would put
  // the built-in set in first.
  auto* d = new ViewerOptionsDialog(Stored{});
  d->Load(s);
  return d;
}

void ViewerOptionsDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what != evCommand || extras == nullptr) return;
  switch (event.message.command) {
    case setup_commands::kViewerFlagsSetup:
      ClearEvent(event);
      EditViewerFlags();
      break;
    case setup_commands::kEchoAttrSetup:
      ClearEvent(event);
      EditAttributes(extras->DefaultEchoAttr);
      break;
    case setup_commands::kNetAttrSetup:
      ClearEvent(event);
      EditAttributes(extras->DefaultNetAttr);
      break;
    default: break;
  }
}

void ViewerOptionsDialog::EditViewerFlags() {
  DialogRecord rec;
  rec.AddNumber(extras->ViewerOptions);
  rec.AddString(extras->CrossPostText, kCrossPostTextLength);
  // Leaving before the assignments keeps both values as they were on anything but OK.
  if (RunStoredDialog(dlgViewerFlags, &rec) != cmOK) return;
  extras->ViewerOptions = rec.Number(0);
  extras->CrossPostText = rec.String(1);
}

// `word` refers to one of the two attribute fields in extras, so the same dialog serves echomail
// and netmail.
void ViewerOptionsDialog::EditAttributes(uint32_t& word) {
  DialogRecord rec;
  rec.AddNumber(word);
  if (RunStoredDialog(dlgAttributes, &rec) == cmOK) word = rec.Number(0);
}

uint16_t RunViewerSetup(SetupRecord& r) {
  std::unique_ptr<ViewerOptionsDialog> d(LoadDialogAs<ViewerOptionsDialog>(dlgViewerSetup));
  // The built-in layout stands in when the stored dialog cannot be loaded.
  if (!d) d = std::make_unique<ViewerOptionsDialog>();
  ViewerExtras extras = ViewerExtras::Of(r);
  // The dialog only borrows this local, which therefore has to live until RunDialog returns.
  d->extras = &extras;
  d->SelectFirstLine();
  DialogRecord rec;
  rec.AddString(r.WhoTo, kWhoToLength);
  rec.AddString(r.CarbonCopy, kCarbonCopyLength);
  rec.AddString(r.LineUnderHeder, kLineUnderHederLength);
  rec.AddString(r.ViewerGate, kViewerGateLength);
  rec.AddNumber(r.CarbonCopyFlags);
  // The dialog is given away here, so the results are read from `rec` and not from its controls.
  const uint16_t result = RunDialog(d.release(), &rec);
  if (result != cmOK) return result;
  r.WhoTo = rec.String(0);
  r.CarbonCopy = rec.String(1);
  r.LineUnderHeder = rec.String(2);
  r.ViewerGate = rec.String(3);
  r.CarbonCopyFlags = rec.Number(4);
  extras.StoreInto(r);
  return result;
}

}  // namespace velmora
