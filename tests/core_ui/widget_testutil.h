// Helpers for the widget tests: a headless driver that keeps every screen it is shown
// (so a test can read a box that is gone by the end), an application that runs a hook
// whenever it is idle (where the real program does its idle work), typing a text as
// key presses, the resource files of the build, and a stored-form round trip.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "tv/application.h"
#include "tv/base/stream.h"
#include "tv/drivers/headless_driver.h"
#include "tv/keys.h"

namespace velmora::testing {

class RecordingDriver : public THeadlessDriver {
 public:
  using THeadlessDriver::THeadlessDriver;
  void Flush(const TScreenBuffer& screen) override {
    THeadlessDriver::Flush(screen);
    screens.push_back(Text());
  }
  bool EverShowed(const std::string& text) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  void Beep() override { ++beeps; }
  std::vector<std::string> screens;
  int beeps = 0;
};

class IdleHookApp : public TApplication {
 public:
  explicit IdleHookApp(std::unique_ptr<TDriver> d) : TApplication(std::move(d)) {}
  void Idle() override {
    if (onIdle) onIdle();
    TApplication::Idle();
  }
  std::function<void()> onIdle;
};

struct WidgetApp {
  explicit WidgetApp(TPoint size = {80, 25}) {
    auto d = std::make_unique<RecordingDriver>(size);
    driver = d.get();
    app = std::make_unique<IdleHookApp>(std::move(d));
  }
  ~WidgetApp() { app.reset(); }
  RecordingDriver* driver;
  std::unique_ptr<IdleHookApp> app;
};

// The key code of a typed character: the scan code of its US key (0 for others) and the
// character.
inline uint16_t CharKey(char c) {
  return static_cast<uint16_t>((ScanCodeOf(c) << 8) | static_cast<uint8_t>(c));
}
inline void TypeText(THeadlessDriver& d, std::string_view text) {
  for (char c : text) d.PushKey(CharKey(c));
}

// The resource files of the build as the home directory, for the tests' lifetime.
class BuiltResources {
 public:
  BuiltResources() {
    RegisterResourceTypes();
    SetUiPaths(VELMORA_BUILD_DIR, "");
  }
  ~BuiltResources() {
    DoneResources();
    SetUiPaths("", "");
  }
  BuiltResources(const BuiltResources&) = delete;
  BuiltResources& operator=(const BuiltResources&) = delete;
};

// Stores `obj` (within the peer index `peers`, when given) and expects exactly
// `expected`; then loads `expected` back as a T, which it returns (nullptr, with a
// failure, when the stream refused it).
template <class T>
std::unique_ptr<T> StoreAndLoadBack(const TObject& obj, const std::vector<uint8_t>& expected,
                                    const PeerIndex* peers = nullptr) {
  TMemoryStream out;
  {
    std::unique_ptr<PeerScope> scope(peers != nullptr ? new PeerScope(out, *peers) : nullptr);
    out.Put(&obj);
  }
  EXPECT_EQ(out.Bytes(), expected);
  TMemoryStream in(expected);
  std::unique_ptr<T> back;
  {
    std::unique_ptr<PeerScope> scope(peers != nullptr ? new PeerScope(in, *peers) : nullptr);
    back.reset(in.Get<T>());
    if (scope) scope->Resolve();
  }
  EXPECT_EQ(in.Status(), stOk);
  EXPECT_TRUE(back != nullptr);
  return back;
}

}  // namespace velmora::testing
