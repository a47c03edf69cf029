// Screen savers: executable files in the directory "ssavers" of the home directory,
// chosen by the user (ScreenSavers of the setup). After SaverTimeout milliseconds
// without input, or when the mouse comes to the top-right cell while SaverMode is set,
// one of them, picked at random, runs with the terminal released; keys typed meanwhile
// are dropped afterwards. A listed name with a path, or one that is not an executable
// regular file in ssavers, runs nothing.
//
//   if (SaverIdleDue(setup.SaverTimeout, lastActivity, now)) RunScreenSaver(...);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

class TCollection;

inline constexpr const char* kSaverDir = "ssavers";
// How long each wait of the drain after a saver lasts.
inline constexpr int kSaverDrainWaitMs = 30;

// True for a name that may stand in ScreenSavers: not empty, no "/", no "..".
bool PlainSaverName(const std::string& name);
// The path of saver `name` in homeDir's ssavers, when it may run: a plain name (no "/",
// no ".."), a regular file that is executable; empty otherwise.
std::string SaverProgram(const std::string& homeDir, const std::string& name);
// True when the idle time has run out (a timeout of 0 or below never does).
bool SaverIdleDue(int32_t timeoutMs, int64_t lastActivityMs, int64_t nowMs);

// Picks one entry of savers (pick(n) gives an index below n) and runs it: the command
// runs through RunCommand with the screen released, then every event waiting is read
// and dropped. True when a saver ran.
bool RunScreenSaver(const TCollection* savers, const std::string& homeDir,
                    const std::function<uint32_t(uint32_t)>& pick);
// The random pick of the run; tests put a fixed one in its place.
uint32_t RandomSaverPick(uint32_t n);
void SetSaverPick(std::function<uint32_t(uint32_t)> pick);
const std::function<uint32_t(uint32_t)>& SaverPick();

}  // namespace velmora
