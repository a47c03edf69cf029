// TApplication: tile, cascade and the shell command.
#include "tv/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>

// Events go through TProgram first, and what is still a command afterwards may be tile, cascade or
// the shell. The shell child inherits this process's environment, and the program waits for it
// between Suspend and Resume.
extern char** environ;

namespace velmora {

void TApplication::HandleEvent(TEvent& event) {
  TProgram::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmTile: Tile(); break;
    case cmCascade: Cascade(); break;
    case cmDosShell: DosShell(); break;
    // Leaves unknown commands uncleared, so a derived class can still handle them.
    default: return;
  }
  ClearEvent(event);
}

TRect TApplication::GetTileRect() { return deskTop != nullptr ? deskTop->GetExtent() : TRect(); }

void TApplication::Tile() {
  if (deskTop != nullptr) deskTop->Tile(GetTileRect());
}

void TApplication::Cascade() {
  if (deskTop != nullptr) deskTop->Cascade(GetTileRect());
}

void TApplication::DosShell() {
  const char* env = std::getenv("SHELL");
  std::string shell = env != nullptr && *env != '\0' ? env : "/bin/sh";
  Suspend();
  char* argv[] = {shell.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn does not search PATH. If it fails, the wait is skipped and Resume still runs.
  if (posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Resume();
}

}  // namespace velmora
