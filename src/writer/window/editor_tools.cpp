// EditorTools: key tools, edit macros and the inserts of the editor.
#include "writer/window/editor_tools.h"

#include <array>
#include <memory>

#include "core/fileio.h"
#include "core/resid.h"
#include "core/strutil.h"
#include "core/ui/char_picker.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "core/uucode.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/base/keylayout.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/compose/exchange_file.h"
#include "writer/compose/tool_runner.h"
#include "writer/editor/editor_view.h"
#include "writer/window/editor_files.h"
#include "writer/window/editor_texts.h"

namespace velmora {

namespace {

constexpr const char* kFileToken = "@FILE";
constexpr const char* kExitMacro = "$EXIT";
constexpr const char* kRunMacro = "$RUN";
constexpr size_t kRunPrefix = 4;

// Only the text is folded, so `word` must be in upper case already.
bool ContainsNoCase(const std::string& text, const char* word) {
  return UpStr(text).find(word) != std::string::npos;
}

// An editor tool has the editor flag, no entries in Keys and an '@' somewhere in its Name.
// RunKeyTools passes over the other macros even when their key matches.
bool IsEditorKeyTool(const KeyMacro& m) {
  return (m.Flags & kMacroEditor) != 0 && (!m.Keys || m.Keys->Count() == 0) &&
         m.Name.find('@') != std::string::npos;
}

// LF for every line end, so that a file of CR ends pastes as lines too.
std::string NormalizeLineEnds(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      out += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

}  // namespace

EditorToolRunner& EditorToolRun() {
  // Built on the first call and returned by reference, so assigning to EditorToolRun() replaces
  // the runner for later key tools.
  static EditorToolRunner runner = [](const std::string& command, AreaContext* ctx) {
    RunToolCommand(ctx, command, ExchangeFileName());
  };
  return runner;
}

bool ReplaceFileToken(std::string& line, const std::string& name) {
  // The position found in the upper-cased copy is used on the original line, which relies on UpStr
  // keeping the length.
  const size_t at = UpStr(line).find(kFileToken);
  if (at == std::string::npos) return false;
  line.replace(at, std::char_traits<char>::length(kFileToken), name);
  return true;
}

// ---- Keys -------------------------------------------------------------------------------

void EditorTools::HandleKey(TEvent& event) {
  if (event.what != evKeyDown) return;
  // Tools are matched by the latin form of the key, edit macros by the key code as it came.
  uint16_t key = event.keyDown.keyCode;
  // A key that ran a tool no longer matches the edit macros, but goes on to the view.
  if (RunKeyTools(KeyToLatin(key))) key = 0;
  if (RunEditMacros(key, event)) return;
}

bool EditorTools::RunKeyTools(uint16_t key) {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  if (macros == nullptr || key == 0) return false;
  bool ran = false;
  for (int32_t i = 0; i < macros->Count(); ++i) {
    const auto* m = static_cast<const KeyMacro*>(macros->At(i));
    if (m->Key != key || !IsEditorKeyTool(*m)) continue;
    RunKeyTool(*m);
    // The scan goes on, so several tools on one key run in list order. A tool whose text could not
    // be written counts as run too, which keeps the key from the edit macros.
    ran = true;
  }
  return ran;
}

void EditorTools::RunKeyTool(const KeyMacro& tool) {
  // The text goes to the exchange file only for a tool that names it.
  const bool written = ContainsNoCase(tool.Name, kFileToken);
  // Without the written text the tool would work on whatever the exchange file held before, so it
  // does not run.
  if (written && !WriteExchange()) return;
  EditorToolRun()(tool.Name, context_);
  // The reload flag alone is not enough: for a tool without "@FILE" nothing was written, and
  // reading back could replace the editor's text with older content.
  if ((tool.Flags & kMacroReloadFile) != 0 && written) ReloadExchange();
  if (TProgram::application != nullptr) TProgram::application->Redraw();
  view_.RequestUpdate(kUpdateAll);
}

bool EditorTools::RunEditMacros(uint16_t key, TEvent& event) {
  const TCollection* macros = GlobalSetup().Lists.EditMacros.get();
  if (macros == nullptr || key == 0) return false;
  // "$EXIT" and typed text use up the key and end the scan. "$RUN" macros go on to the next entry,
  // so one key can run several command lines and then type something.
  for (int32_t i = 0; i < macros->Count(); ++i) {
    const auto* m = static_cast<const NumberedString*>(macros->At(i));
    if (static_cast<uint16_t>(m->Number) != key) continue;
    if (UpStr(m->Text) == kExitMacro) {
      event.what = evNothing;
      message(&view_, evCommand, cmQuit, nullptr);
      return true;
    }
    if (!ContainsNoCase(m->Text, kRunMacro)) {
      event.what = evNothing;
      if (view_.Editor().TypeText(m->Text)) view_.RequestUpdate(kUpdateAll);
      return true;
    }
    // "$RUN" and its command line: no header copy, no tokens; the next macros follow.
    std::string line = m->Text.size() > kRunPrefix ? m->Text.substr(kRunPrefix) : std::string();
    // For "$RUN sort @FILE" the line is " sort @FILE" here and becomes " sort " plus the quoted
    // name. `written` then decides both whether the text goes out and whether it is read back.
    const bool written = ReplaceFileToken(line, QuoteForShell(ExchangeFileName()));
    if (written && !WriteExchange()) continue;
    RunCommand(line, true);
    if (written) ReloadExchange();
    if (TProgram::application != nullptr) TProgram::application->Redraw();
    view_.RequestUpdate(kUpdateAll);
  }
  return false;
}

bool EditorTools::WriteExchange() {
  const std::string name = ExchangeFileName();
  const int code = WriteEditorFile(name, view_.Editor().Lines(),
                                   view_.NotepadMode ? EditorFileKind::kPlain : EditorFileKind::kMessage);
  if (code == 0) return true;
  MessageBox(kWriteFailedText, {FormatArg(name), FormatArg(code)}, mfError | mfOKButton);
  return false;
}

void EditorTools::ReloadExchange() {
  std::vector<std::string> lines;
  if (ReadEditorFile(ExchangeFileName(), lines) != 0) return;
  // A file the tool left empty becomes one line with a blank, so SetLines does not get an empty
  // vector.
  if (lines.empty()) lines.emplace_back(" ");
  EditorText& t = view_.Editor();
  const int32_t line = t.CurLine, col = t.CurCol;
  t.SetLines(lines);
  t.CurLine = std::min(line, t.LineCount());
  t.CurCol = col;
  t.Modified = true;
}

// ---- Inserts ----------------------------------------------------------------------------

bool EditorTools::HandleCommand(uint16_t command) {
  switch (command) {
    case cmReadFile:
      if (const std::string name = AskFileName(GetLangStr(lngReadFileTitle)); !name.empty()) ReadFileIn(name);
      return true;
    case cmInsertUuFile:
      if (const std::string name = AskFileName(GetLangStr(lngUuFileTitle)); !name.empty()) InsertUuFile(name);
      return true;
    case cmCharPicker:
      if (const std::optional<char> c = RunCharPicker()) {
        if (view_.Editor().TypeText(std::string(1, *c))) view_.RequestUpdate(kUpdateAll);
      }
      return true;
    case cmInsertDate: InsertDateTime(true); return true;
    case cmInsertTime: InsertDateTime(false); return true;
    default: return false;
  }
}

bool EditorTools::ReadInsertFile(const std::string& name, std::string& bytes) {
  const int64_t size = GetFileSize(name);
  if (size < 0 || !FileExists(name)) return false;
  // A file of exactly 1048576 bytes still goes in. The check comes before the buffer is sized, so
  // a huge file costs no memory.
  if (size > kInsertFileMaxBytes) {
    MessageBox(kFileTooLargeText, {FormatArg(name), FormatArg(static_cast<int32_t>(kInsertFileMaxBytes))},
               mfError | mfOKButton);
    return false;
  }
  bytes.assign(static_cast<size_t>(size), '\0');
  if (const int code = ReadFileBlock(name, bytes.data(), bytes.size()); code != 0) {
    MessageBox(kReadFailedText, {FormatArg(name), FormatArg(code)}, mfError | mfOKButton);
    return false;
  }
  return true;
}

// The inserted lines go in at the cursor; what stood right of it follows on a line of
// its own (a pasted text's last line end alone would join it to the last line).
void EditorTools::PasteInserted(const std::string& text) {
  EditorText& t = view_.Editor();
  t.ColumnBlock = false;
  view_.BlockVisible = true;
  // On any result but kPasted the Modified flag keeps its value.
  if (t.PasteText(text + "\n") == PasteResult::kPasted) t.Modified = true;
}

void EditorTools::ReadFileIn(const std::string& name) {
  std::string bytes;
  if (!ReadInsertFile(name, bytes)) return;
  const EditorSetup& setup = GlobalSetup().Editor;
  const std::string shortName = JustFileName(name);
  std::string text = ExpandFileToken(setup.ImportBegin, shortName) + "\n";
  text += NormalizeLineEnds(bytes);
  // A last line without an end would run into the ImportEnd line. For an empty file nothing is
  // added, and the end line follows the begin line directly.
  if (!bytes.empty() && text.back() != '\n') text += '\n';
  text += ExpandFileToken(setup.ImportEnd, shortName) + "\n";
  // At column 0 the insert goes in front of the cursor line instead of splitting it.
  view_.Editor().CurCol = 0;
  PasteInserted(text);
  view_.RequestUpdate(kUpdateAll | kUpdateCentre);
}

void EditorTools::InsertUuFile(const std::string& name) {
  std::string bytes;
  if (!ReadInsertFile(name, bytes)) return;
  // The cursor may stand in the middle of a line here, so a leading line end gives the first
  // uuencoded line a line of its own.
  std::string text = "\n";
  for (const std::string& line : UuencodeLines(bytes, JustFileName(name))) text += line + "\n";
  PasteInserted(text);
  view_.Editor().ClearBlock();
  view_.RequestUpdate(kUpdateAll);
}

void EditorTools::InsertDateTime(bool dateWanted) {
  if (view_.Editor().InsertAtCursor(NowStr(dateWanted))) view_.RequestUpdate(kUpdateModified | kUpdateAll);
}

// ---- Dialogs ------------------------------------------------------------------------------

std::string AskFileName(const std::string& title) {
  if (TProgram::deskTop == nullptr) return std::string();
  FileDialog d(title, GetLangStr(lngOK), "*");
  if (TProgram::deskTop->ExecView(&d) != cmOK) return std::string();
  return d.FileName();
}

int32_t AskLineNumber() {
  if (TProgram::application == nullptr) return 0;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgGotoLine));
  if (d == nullptr) return 0;
  // The dialog's record is a length byte and room for six characters: "120" comes back as 3, '1',
  // '2', '0'.
  std::array<char, 7> record{};
  // SetData and GetData get no size, so a dialog whose record differs from the array is refused
  // before either can run past its end.
  if (d->DataSize() != record.size()) return 0;
  d->SetData(record.data());
  if (TProgram::application->ExecView(d.get()) != cmOK) return 0;
  d->GetData(record.data());
  const auto n = static_cast<uint8_t>(record[0]);
  // The length byte is capped at 6, which keeps the string inside the record.
  return StrToInt(std::string(record.data() + 1, std::min<size_t>(n, record.size() - 1)));
}

}  // namespace velmora
