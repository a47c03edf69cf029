// Running outside programs through the command interpreter, posted disposal, and the
// shell quoting of values.
#include "core/ui/runcommand.h"

#include <cstdlib>

#include "core/ui/ui_commands.h"
#include "core/ui/ui_paths.h"
#include "platform/child_process.h"
#include "platform/paths.h"
#include "tv/program.h"

namespace velmora {

namespace {

std::function<void()>& AfterRunHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

std::vector<std::string> CommandInterpreterArgs(const std::string& command_line) {
  const char* comspec = std::getenv("COMSPEC");
  std::string shell = comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
  return {shell, "-c", command_line};
}

int RunCommand(const std::string& command_line, bool release_screen) {
  TProgram* app = TProgram::application;
  std::string before = CurrentDirectory();
  if (release_screen && app != nullptr) app->Suspend();
  ChildIo io;
  io.quiet = !release_screen;
  const int code = RunChild(CommandInterpreterArgs(command_line), io);
  // The start directory, or where we were when none was given.
  const std::string& start = UiStartDir().empty() ? before : UiStartDir();
  if (!start.empty()) (void)ChangeDirectory(start);
  if (app != nullptr) {
    if (release_screen) app->Resume();
    app->DrawView();
  }
  if (AfterRunHook()) AfterRunHook()();
  SetBlinkMode(0);
  return code;
}

void SetAfterRunHook(std::function<void()> hook) { AfterRunHook() = std::move(hook); }

void PostCommand(TView* view) {
  if (TProgram::application == nullptr) return;
  TProgram::application->PutEvent(TEvent::Command(evCommand, cmDisposeView, view));
}

void SetBlinkMode(int mode) { (void)mode; }

std::string QuoteForShell(std::string_view value) {
  // A program's argument ends at a NUL byte, and so would the command line: the value
  // is what comes before the first one, so that the closing quote is never lost.
  value = value.substr(0, value.find('\0'));
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

}  // namespace velmora
