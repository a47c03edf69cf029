// EditorTools: what the editor's keys and insert commands do beyond editing: key tools
// (an outside program on the text through the exchange file), edit macros ("$EXIT",
// "$RUN" lines, typed text), reading a file in, a uuencoded file, the character picker,
// the date and the time. Every insert goes into the text in memory.
//
//   EditorTools tools(view, context);
//   view.KeyTools = [&](TEvent& e) { tools.HandleKey(e); };
//   view.Commands = [&](uint16_t c) { return tools.HandleCommand(c); };
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct AreaContext;
class EditorView;
class KeyMacro;
struct TEvent;

// Runs a key tool's command text (a KeyMacro's Name) on the exchange file; the default is
// the one tool runner of composing (RunToolCommand: "@FILE", the header copy, the tokens
// with every value quoted). Tests put their own in place.
using EditorToolRunner = std::function<void(const std::string& command, AreaContext* context)>;
EditorToolRunner& EditorToolRun();

// The first "@FILE" (any case) of the line replaced by the name; false when it has none.
bool ReplaceFileToken(std::string& line, const std::string& name);

class EditorTools {
 public:
  EditorTools(EditorView& view, AreaContext* context) : view_(view), context_(context) {}

  // Runs the key tools and the edit macros of a key event; it may clear the event.
  void HandleKey(TEvent& event);
  // cmReadFile, cmInsertUuFile, cmCharPicker, cmInsertDate, cmInsertTime; true when it
  // was one of them.
  bool HandleCommand(uint16_t command);

  // The steps behind the commands, for callers that have the file name already.
  void ReadFileIn(const std::string& name);
  void InsertUuFile(const std::string& name);
  void InsertDateTime(bool dateWanted);

 private:
  // The key tools of a latin key code; true when one ran.
  bool RunKeyTools(uint16_t key);
  void RunKeyTool(const KeyMacro& tool);
  // The edit macros of a key code; true when the key was used up.
  bool RunEditMacros(uint16_t key, TEvent& event);
  // Writes the text to the exchange file; false (after a box) when it failed.
  bool WriteExchange();
  // The text read back from the exchange file; nothing changes when it cannot be read.
  void ReloadExchange();
  // The bytes of a file for an insert: false (after a box) when it is too large or
  // cannot be read.
  bool ReadInsertFile(const std::string& name, std::string& bytes);
  void PasteInserted(const std::string& text);

  EditorView& view_;
  AreaContext* context_;
};

// The file dialog of the inserts and of cmSaveAs: the chosen name, empty on cancel.
std::string AskFileName(const std::string& title);
// The go-to-line dialog: the number entered, 0 on cancel.
int32_t AskLineNumber();

}  // namespace velmora
