// TApplication: the program with the library's own window commands: tile, cascade and
// the user's shell with the terminal released.
#pragma once

#include "tv/program.h"

namespace velmora {

class TApplication : public TProgram {
 public:
  explicit TApplication(std::unique_ptr<TDriver> driver, const TProgInit& init = {})
      : TProgram(std::move(driver), init) {}

  void HandleEvent(TEvent& event) override;
  virtual void Tile();
  virtual void Cascade();
  // Runs $SHELL (or /bin/sh) with the terminal released, then redraws.
  virtual void DosShell();
  // The desktop area that tile and cascade use.
  virtual TRect GetTileRect();
};

}  // namespace velmora
