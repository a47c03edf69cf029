// Message boxes: a 40 x 9 dialog with a text and up to four buttons, run modally; the
// command that closed it is the result. The two low bits of the options choose the
// title; the buttons come from the option bits in the order Yes, No, OK, Cancel. The
// captions and titles are variables, so the program can fill them from its language
// file before the first box is shown.
//
//   if (MessageBox("Delete %d messages?", {n}, mfConfirmation | mfYesButton | mfNoButton) == cmYes)
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tv/base/formatstr.h"
#include "tv/geometry.h"

namespace velmora {

// Title kinds (the two low bits).
inline constexpr uint16_t mfWarning = 0x0000;
inline constexpr uint16_t mfError = 0x0001;
inline constexpr uint16_t mfInformation = 0x0002;
inline constexpr uint16_t mfConfirmation = 0x0003;
// Centre on the whole application screen and run there instead of on the desktop.
inline constexpr uint16_t mfInsertInApp = 0x0080;
// Buttons.
inline constexpr uint16_t mfYesButton = 0x0100;
inline constexpr uint16_t mfNoButton = 0x0200;
inline constexpr uint16_t mfOKButton = 0x0400;
inline constexpr uint16_t mfCancelButton = 0x0800;
inline constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr uint16_t mfOKCancel = mfOKButton | mfCancelButton;
// The focus stays on the last button inserted instead of moving to the first one.
inline constexpr uint16_t mfFocusLastButton = 0x1000;

// The size of a message box made by MessageBox.
inline constexpr int kMessageBoxWidth = 40;
inline constexpr int kMessageBoxHeight = 9;

// Button captions by index Yes, No, OK, Cancel, and titles by index warning, error,
// information, confirmation. Whoever fills them cuts them to the widths below.
extern std::array<std::string, 4> MsgBoxButtonCaptions;
extern std::array<std::string, 4> MsgBoxTitles;
inline constexpr size_t kMsgBoxCaptionWidth = 8;
inline constexpr size_t kMsgBoxTitleWidth = 14;

uint16_t MessageBox(std::string_view msg, std::span<const FormatArg> params, uint16_t options);
inline uint16_t MessageBox(std::string_view msg, std::initializer_list<FormatArg> params,
                           uint16_t options) {
  return MessageBox(msg, std::span<const FormatArg>(params.begin(), params.size()), options);
}
inline uint16_t MessageBox(std::string_view msg, uint16_t options) {
  return MessageBox(msg, std::span<const FormatArg>(), options);
}
// The same in an explicit rectangle (desktop coordinates, or screen coordinates with
// mfInsertInApp).
uint16_t MessageBoxRect(const TRect& r, std::string_view msg, std::span<const FormatArg> params,
                        uint16_t options);

class TDialog;
// Builds the box without running it (MessageBoxRect runs what this returns).
TDialog* MakeMessageBox(const TRect& r, std::string_view text, uint16_t options);

}  // namespace velmora
