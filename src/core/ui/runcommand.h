// Outside programs and posted commands. RunCommand runs a command line through the
// command interpreter ($COMSPEC, else /bin/sh, given "-c" and the line) and waits,
// with the terminal given to the child when asked, and afterwards puts back the start
// directory, the screen and the colours. PostCommand lets a window ask for its own
// disposal from inside its event handler. QuoteForShell is the one way a value (message,
// template, file or area text) goes into a command line; the user's own command text is
// used as typed.
//
//   RunCommand(tool.command + " " + QuoteForShell(file_name), /*release_screen=*/true);
//   PostCommand(this);  // the application disposes this window after the handler
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TView;

// Runs command_line and waits for it and returns its exit code (128 + the signal when it
// was killed, -1 when the interpreter could not be started; callers that do not care
// may drop it). With
// release_screen the terminal is released for the run and taken back; without it the
// child's standard input, output and error go to /dev/null (it runs behind the
// program's screen). Afterwards the start directory is current again, the application
// is redrawn, the after-run hook runs (the setup's colours) and blinking is off.
int RunCommand(const std::string& command_line, bool release_screen);

// The interpreter and its arguments RunCommand starts for command_line.
std::vector<std::string> CommandInterpreterArgs(const std::string& command_line);

// Runs after every RunCommand, after the redraw: the shell sets the 16 text colours of
// the setup again here. An empty function removes it.
void SetAfterRunHook(std::function<void()> hook);

// Queues cmDisposeView with the view as its pointer through the application's
// PutEvent; the application disposes the view when it takes the event.
void PostCommand(TView* view);

// 0: bright backgrounds, 1: blinking. A terminal always shows bright backgrounds, so
// there is nothing to switch; kept for the callers that ask.
void SetBlinkMode(int mode);

// value as one word for /bin/sh: in single quotes, each ' written as '\''. Whatever
// the value holds (blanks, ;, $(...), quotes, newlines) reaches the program unchanged,
// up to a NUL byte, where an argument ends. A value beginning with '-' still looks like
// an option to most programs: a caller that passes a file name gives it as a path
// (absolute, or "./" in front) when it may begin with '-'.
std::string QuoteForShell(std::string_view value);

}  // namespace velmora
