// What the application shares with the windows of the run beyond the setup: the header
// texts fetched once at start, the group letters of the area list, the quit mark, and
// the calls into the parts of the program built beside the shell (the area window, the
// tosser import, the nodelist, the area-state cache, the help viewer), each a small
// function those parts install before the run; an empty one is a step that does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class TView;
class TWindow;
class AreaList;
class LongIntList;
class Nodelist;

// Column headers of the area panels: labels 1-6 from the language file, 7 empty, 8 "P".
inline std::array<std::string, 8> ColumnLabels;
// The 27 label texts fetched at start (kLabelTextIds), by position 0-26.
inline std::vector<std::string> LabelTexts;
// The word between two numbers, as in "5 of 120".
inline std::string OfWord;
// The distinct group letters of the area list, sorted, then '*'.
inline std::string GroupLetters;
// Set once the quit is accepted; the reader window reads it when it closes.
inline uint8_t QuitConfirmed = 0;

// The steps of the run that other parts of the program fill in.
struct ShellHooks {
  // The tosser-directory prompt of the tosser import ("Enter FastEcho Path"): the
  // directory entered, nothing on cancel. Without it the import asks nothing.
  std::function<std::optional<std::string>(const std::string& current)> tosserPathPrompt;
  // Reads the twit list.
  std::function<void()> readTwitList;
  // The area window, created at start and inserted into the desktop by the caller.
  std::function<TWindow*()> makeAreaWindow;
  // Writes the area-state cache at shut-down: 0 or the DOS code of the failed step.
  std::function<int(const AreaList& areas)> writeAreaCache;
  // The help viewer on an open help file, for a help context.
  std::function<void(const std::string& helpFile, uint16_t helpCtx)> showHelp;
  // The groups dialog (first run and cmGroupsSetup).
  std::function<void()> groupsDialog;
  // The key-macro dialog in its store-the-recording mode: offers to keep the recorded
  // keys as a new KeyMacro (default name "Macro"); without it the recording is dropped.
  std::function<void(std::unique_ptr<LongIntList> keys)> storeRecording;
  // The editor window of an open area, nullptr when none (quit goes to it, and the
  // autosave tick runs while one is open).
  std::function<TWindow*()> activeEditorWindow;
  // True for a reader window (Shift held there shows the text position).
  std::function<bool(TView* window)> isReaderWindow;
  // The area window of the run (the last window to close), nullptr when none.
  TWindow* areaWindow = nullptr;
};
ShellHooks& Hooks();

// The nodelist engine of the run, made at start on NodePath and the NodeLists masks (it
// compiles the index when the nodelist files changed); nullptr before and after.
Nodelist* RunNodelist();
void OpenRunNodelist();
void CloseRunNodelist();

// GroupLetters of these group characters: each once but the blank, sorted, then '*'
// (at most 29 letters before it).
std::string BuildGroupLetters(const std::vector<char>& groups);

}  // namespace velmora
