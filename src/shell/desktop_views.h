// The application's screen furniture: MainDesktop (a left click on row 0 shows the
// hidden menu bar), PromptLine (the start directory as a shell prompt shows it, "dir>")
// and ClockView (the time at the top right, or " MACROS " while a macro is recorded, or
// a text another part put there: the reader's text position, the date).
#pragma once

#include <string>
#include <string_view>

#include "tv/desktop.h"

namespace velmora {

class MainDesktop : public TDesktop {
 public:
  explicit MainDesktop(const TRect& bounds) : TDesktop(bounds) {}
  void HandleEvent(TEvent& event) override;
};

class PromptLine : public TView {
 public:
  // Dir is the start directory, without a trailing separator (but "/").
  PromptLine(const TRect& bounds, std::string dir);
  void Draw() override;
  std::string dir;
};

// Attributes of the prompt line: the row, and the directory with its ">".
inline constexpr uint8_t kPromptRowAttr = 0x01;
inline constexpr uint8_t kPromptTextAttr = 0x0F;

// What the clock shows while a keyboard macro is recorded.
inline constexpr std::string_view kRecordingText = " MACROS ";

class ClockView : public TView {
 public:
  static constexpr int kWidth = 10;
  explicit ClockView(const TRect& bounds);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Rebuilds the text when the second moved on (or shows the recording mark), draws.
  void Update() override;
  virtual std::string FormatTime(int hour, int minute, int second) const;
  // The text of someone else goes; the time shows again at once.
  void ClearOtherText();
  const TPalette* GetPalette() const override;

  // The least change in seconds before the text is rebuilt.
  int refresh = 1;
  std::string text;
  bool recording = false;
  // The text was put there by someone else and stays until this is cleared.
  bool otherText = false;

 private:
  int lastHour_ = -1, lastMinute_ = -1, lastSecond_ = -1;
};

}  // namespace velmora
