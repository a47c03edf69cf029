// A headless application for view tests, and a view that logs the events it gets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tv/application.h"
#include "tv/drivers/headless_driver.h"

namespace velmora {

struct HeadlessApp {
  explicit HeadlessApp(TPoint size = {80, 25}) {
    auto d = std::make_unique<THeadlessDriver>(size);
    driver = d.get();
    app = std::make_unique<TApplication>(std::move(d));
  }
  ~HeadlessApp() { app.reset(); }
  THeadlessDriver* driver;
  std::unique_ptr<TApplication> app;
};

// Logs "name:what[:command]" for each event, and clears those whose command or key
// it was told to take.
class ProbeView : public TView {
 public:
  ProbeView(const TRect& r, std::string name, std::vector<std::string>* log)
      : TView(r), name_(std::move(name)), log_(log) {
    options |= ofSelectable;
  }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (event.what == evNothing) return;
    std::string entry = name_ + ":" + std::to_string(event.what);
    if (event.what & evMessage) entry += ":" + std::to_string(event.message.command);
    if (event.what == evKeyDown) entry += ":" + std::to_string(event.keyDown.keyCode);
    log_->push_back(entry);
    bool take = (event.what & evMessage) ? event.message.command == takeCommand
                : event.what == evKeyDown ? event.keyDown.keyCode == takeKey && takeKey != 0
                                          : false;
    if (take) ClearEvent(event);
  }
  uint16_t takeCommand = 0xFFFF;
  uint16_t takeKey = 0;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

}  // namespace velmora
