// Message boxes: layout of the text and the buttons, focus, the modal run.
#include "tv/msgbox.h"

#include <memory>
#include <vector>

#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/program.h"
#include "tv/statictext.h"

namespace velmora {

std::array<std::string, 4> MsgBoxButtonCaptions = {"~Y~es", "~N~o", "O~K~", "Cancel"};
std::array<std::string, 4> MsgBoxTitles = {"Warning", "Error", "Information", "Confirm"};

namespace {

constexpr uint16_t kButtonCommands[4] = {cmYes, cmNo, cmOK, cmCancel};
constexpr int kButtonWidth = 10, kButtonHeight = 2, kButtonGap = 2;

// Where a box is centred and run: the desktop, or the whole application screen.
TGroup* BoxHost(uint16_t options) {
  if (options & mfInsertInApp) return TProgram::application;
  return TProgram::deskTop;
}

}  // namespace

TDialog* MakeMessageBox(const TRect& r, std::string_view text, uint16_t options) {
  auto* dialog = new TDialog(r, MsgBoxTitles[options & 3]);
  dialog->Insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), std::string(text)));
  std::vector<TButton*> buttons;
  int width = -kButtonGap;
  for (int i = 0; i < 4; ++i) {
    if (!(options & (mfYesButton << i))) continue;
    buttons.push_back(new TButton(TRect(0, 0, kButtonWidth, kButtonHeight),
                                  MsgBoxButtonCaptions[i],
                                  kButtonCommands[i], bfNormal));
    width += kButtonWidth + kButtonGap;
  }
  int x = (dialog->size.x - width) / 2;
  for (TButton* b : buttons) {
    dialog->Insert(b);
    b->MoveTo(x, dialog->size.y - 3);
    x += kButtonWidth + kButtonGap;
  }
  // Inserting leaves the focus on the last button; the classic box moves it to the first.
  if (!(options & mfFocusLastButton)) dialog->SelectNext(false);
  return dialog;
}

uint16_t MessageBoxRect(const TRect& r, std::string_view msg, std::span<const FormatArg> params,
                        uint16_t options) {
  std::unique_ptr<TDialog> dialog(MakeMessageBox(r, FormatStr(msg, params), options));
  TGroup* host = BoxHost(options);
  if (host == nullptr) return cmCancel;
  return host->ExecView(dialog.get());
}

uint16_t MessageBox(std::string_view msg, std::span<const FormatArg> params, uint16_t options) {
  TGroup* host = BoxHost(options);
  TRect r(0, 0, kMessageBoxWidth, kMessageBoxHeight);
  if (host != nullptr)
    r.Move((host->size.x - kMessageBoxWidth) / 2, (host->size.y - kMessageBoxHeight) / 2);
  return MessageBoxRect(r, msg, params, options);
}

}  // namespace velmora
