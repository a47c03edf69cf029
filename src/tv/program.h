// TProgram: the root group that owns the screen, the driver, the desktop, the status
// line and the menu bar, and runs the modal loop: get an event, hand it down the view
// chain, until the end state is set. GetEvent, PutEvent, Idle and HandleEvent can be
// overridden; every nested modal loop gets its events through GetEvent.
#pragma once

#include <memory>
#include <optional>

#include "tv/desktop.h"
#include "tv/drivers/driver.h"
#include "tv/group.h"

namespace velmora {

// Factories for the program's main views, called by the constructor with the full
// screen rectangle (nullptr: no such view).
struct TProgInit {
  TView* (*createStatusLine)(TRect) = nullptr;
  TView* (*createMenuBar)(TRect) = nullptr;
  TDesktop* (*createDeskTop)(TRect) = nullptr;  // nullptr: TProgram::InitDeskTop
};

// How long Idle waits for input before the loop runs again.
inline constexpr int kIdleWaitMs = 60;

class TProgram : public TGroup {
 public:
  explicit TProgram(std::unique_ptr<TDriver> driver, const TProgInit& init = {});
  ~TProgram() override;

  // The desktop over the whole screen but its first and last line.
  static TDesktop* InitDeskTop(TRect r);

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  virtual void Idle();
  void HandleEvent(TEvent& event) override;
  void EventError(TEvent&) override {}
  const TPalette* GetPalette() const override { return &palette_; }
  virtual void Run() { Execute(); }

  // The application palette itself, for colour set-up.
  TPalette& AppPalette() { return palette_; }
  void SetAppPalette(TAppPaletteKind kind);
  // Hands the screen to the driver (also done after every outermost DrawView).
  void FlushScreen();
  // Resizes the views to a new screen size and redraws.
  void SetScreenSize(TPoint size);
  // Waits up to `timeoutMs` for input; an event that comes is kept for GetEvent.
  void WaitForInput(int timeoutMs);
  // Releases the terminal for an outside program, and takes it back and redraws.
  virtual void Suspend();
  virtual void Resume();
  TDriver& Driver() { return *driver_; }
  // The next event of the queue or the driver, Idle when none came, without the status
  // line's turn; and that turn: key events and presses on the status line go to it.
  void TakeEvent(TEvent& event);
  void OfferToStatusLine(TEvent& event);
  TScreenBuffer& Screen() { return screenBuffer_; }

  static TProgram* application;
  static TDesktop* deskTop;
  static TView* statusLine;
  static TView* menuBar;
  static TAppPaletteKind appPalette;

 private:
  void UpdateCursor();
  std::unique_ptr<TDriver> driver_;
  TScreenBuffer screenBuffer_;
  TPalette palette_;
  std::optional<TEvent> pending_;
  std::optional<TEvent> inputAhead_;
};

}  // namespace velmora
