// Running the screen savers.
#include "shell/screen_saver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "core/ui/runcommand.h"
#include "tv/base/collection.h"
#include "tv/program.h"

namespace velmora {

// A saver's name is checked, turned into a path under the home directory and tested on disk before
// RunCommand gets it, quoted for the shell. RunScreenSaver takes its index from the pick function
// handed to it. SetSaverPick and SaverPick share one process-wide slot that starts with the random
// pick.
bool PlainSaverName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

std::string SaverProgram(const std::string& homeDir, const std::string& name) {
  if (!PlainSaverName(name)) return {};
  std::string dir = homeDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string path = dir + kSaverDir + "/" + name;
  struct stat st {};
  // stat follows symbolic links, so a link to an executable regular file is accepted too.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) return {};
  return path;
}

bool SaverIdleDue(int32_t timeoutMs, int64_t lastActivityMs, int64_t nowMs) {
  return timeoutMs > 0 && nowMs - lastActivityMs >= timeoutMs;
}

bool RunScreenSaver(const TCollection* savers, const std::string& homeDir,
                    const std::function<uint32_t(uint32_t)>& pick) {
  if (savers == nullptr || savers->Count() == 0) return false;
  const uint32_t n = static_cast<uint32_t>(savers->Count());
  // The modulo keeps a custom pick inside the list: 7 with 3 entries gives entry 1. An empty pick
  // takes entry 0.
  const uint32_t i = pick ? pick(n) % n : 0;
  const std::string program = SaverProgram(homeDir, StrItem(savers->At(static_cast<int32_t>(i))));
  if (program.empty()) return false;
  (void)RunCommand(QuoteForShell(program), /*release_screen=*/true);
  // Keys typed while the saver ran are not meant for the program.
  if (TProgram* app = TProgram::application) {
    TEvent e;
    while (app->Driver().GetEvent(e, kSaverDrainWaitMs)) {
    }
  }
  return true;
}

uint32_t RandomSaverPick(uint32_t n) {
  static std::mt19937 rng{std::random_device{}()};
  // Zero is tested first because n - 1 would wrap to the largest uint32_t.
  return n == 0 ? 0 : std::uniform_int_distribution<uint32_t>(0, n - 1)(rng);
}

namespace {
std::function<uint32_t(uint32_t)>& PickSlot() {
  static std::function<uint32_t(uint32_t)> pick = &RandomSaverPick;
  return pick;
}
}  // namespace

void SetSaverPick(std::function<uint32_t(uint32_t)> pick) {
  // An empty function brings the random pick back, so the slot always holds something callable.
  PickSlot() = pick ? std::move(pick) : std::function<uint32_t(uint32_t)>(&RandomSaverPick);
}
const std::function<uint32_t(uint32_t)>& SaverPick() { return PickSlot(); }

}  // namespace velmora
