// TDialog: a window for controls. Esc gives cmCancel, Enter presses the default button
// (the broadcast cmDefault), and cmOK, cmCancel, cmYes and cmNo end a modal run. It
// draws with one of three 32-entry dialog palettes (grey, blue, cyan), and its data
// record is that of its data controls in insertion order.
//
//   auto* d = new TDialog(TRect(0, 0, 40, 10), "Find");
//   d->Insert(new TInputLine(TRect(3, 2, 30, 3), 30));
//   d->Insert(new TButton(TRect(3, 5, 13, 7), "O~K~", cmOK, bfDefault));
//   d->SetData(&rec);
//   if (TProgram::deskTop->ExecView(d) == cmOK) d->GetData(&rec);
#pragma once

#include <string>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/window.h"

namespace velmora {

// Dialog palettes (TWindow::palette of a dialog).
inline constexpr int dpBlueDialog = 0;
inline constexpr int dpCyanDialog = 1;
inline constexpr int dpGrayDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title, FrameFactory createFrame = &TWindow::InitFrame);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;

  uint32_t StreamType() const override { return kStreamTDialog; }
  // Writes the view, the subviews, the window fields, then StoreOwnFields, all within
  // the dialog's peer scope.
  void Store(TStream& s) const override;
  // Reads what Store wrote into a dialog built without subviews (see Build).
  void Load(TStream& s);
  static TObject* Build(TStream& s);

 protected:
  // Dialogs with fields of their own (peer references to their controls, settings)
  // write and read them here; the peer scope of the dialog is open.
  virtual void StoreOwnFields(TStream& s) const { (void)s; }
  virtual void LoadOwnFields(TStream& s) { (void)s; }
  // Called after a successful load, once every peer reference is resolved.
  virtual void AfterLoad() {}

 private:
  // The list commands 301, 302 and 304 go on to the plain list boxes that edit by
  // commands; cmHelp goes to the application, so that help works in modal dialogs.
  void ForwardToLists(TEvent& event);
  void PassHelpToApplication(TEvent& event);
};

}  // namespace velmora
