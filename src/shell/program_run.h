// The whole run of the program: start-up before the terminal is taken (paths and
// switches, stream types, the setup and what it feeds, the first language strings and
// the dialog file), the application on the terminal, the loop, shut-down, the terminal
// given back, Block.tmp erased, ExitCode returned.
//
//   int main(int argc, char** argv) { return velmora::RunProgram(argc, argv); }
#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

class TDriver;
struct StartupOptions;

// Exit code when a stream type of the program cannot be registered.
inline constexpr int kRegistrationFailedExit = 1;

int RunProgram(int argc, const char* const* argv);

// True when the switches end the run in start-up (-E, a lower-case -i): such a run works
// on the setup from the shell and never takes the terminal.
bool IsBatchRun(const StartupOptions& options);

// The steps RunProgram takes before the terminal, apart, for tests that build the
// application on another driver: the setup-fed settings (character sets, message text
// settings, the menu bars' Interface source) and the texts fetched at start.
void ApplySetupSettings();
void FetchStartTexts();
// The run-long services the application installs once it exists (clipboard, edit
// hooks, the lock-wait box, the colours after outside programs), and their removal.
void InstallRunServices();
void RemoveRunServices();

}  // namespace velmora
