// The viewer settings dialog: who new messages go to, the carbon-copy area and its
// rules, the line under the header, the gate, and three buttons for settings outside
// its record (the viewer flags with the crosspost text, the default attributes of new
// echomail and netmail). Dialog 23 of velmora.dlg (stream type 2154). What the three
// buttons' dialogs return is kept and stored only when dialog 23 ends with OK.
//
//   RunViewerSetup(GlobalSetup().Record);
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_record.h"
#include "tv/dialog.h"

namespace velmora {

inline constexpr uint32_t kStreamViewerOptionsDialog = 2154;
// The record: WhoTo (counted, 30), CarbonCopy (40), LineUnderHeder (40), ViewerGate
// (20), CarbonCopyFlags (32 bits, little-endian).
inline constexpr size_t kViewerWhoToOffset = 0;
inline constexpr size_t kViewerCarbonCopyOffset = 31;
inline constexpr size_t kViewerLineOffset = 72;
inline constexpr size_t kViewerGateOffset = 113;
inline constexpr size_t kViewerFlagsOffset = 134;
inline constexpr size_t kViewerRecordSize = 138;
inline constexpr size_t kWhoToLength = 30, kCarbonCopyLength = 40, kLineUnderHederLength = 40,
                        kViewerGateLength = 20, kCrossPostTextLength = 40;

// The settings the sub-dialogs edit, held until dialog 23's OK.
struct ViewerExtras {
  uint32_t ViewerOptions = 0;
  std::string CrossPostText;
  uint32_t DefaultEchoAttr = 0;
  uint32_t DefaultNetAttr = 0;
  static ViewerExtras Of(const SetupRecord& rec);
  void StoreInto(SetupRecord& rec) const;
};

class ViewerOptionsDialog : public TDialog {
 public:
  ViewerOptionsDialog();  // the built-in layout
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return kStreamViewerOptionsDialog; }
  static TObject* Build(TStream& s);
  // The focus on the first line (WhoTo), as the dialog opens.
  void SelectFirstLine();
  // Where the sub-dialogs' results go (not owned); nullptr: the buttons do nothing.
  ViewerExtras* extras = nullptr;

 private:
  struct Stored {};
  explicit ViewerOptionsDialog(Stored);
  void EditViewerFlags();
  void EditAttributes(uint32_t& word);
};

// Dialog 23 on the viewer settings of `rec`; on OK they and the sub-dialogs' results
// are stored. The command that ended it.
uint16_t RunViewerSetup(SetupRecord& rec);

}  // namespace velmora
