// ExportMsgsAsText: the menu of marked messages, the export dialog, the question about an
// existing file, and the run that writes each message through the checked export file.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"
#include "core/resid.h"
#include "core/run_dirs.h"
#include "core/ui/file_dialog.h"
#include "core/ui/progress_dialog.h"
#include "core/ui/resource.h"
#include "platform/paths.h"
#include "reader/load_current_msg.h"
#include "reader/marked_choice.h"
#include "reader/msg_list_window.h"
#include "reader/text_export.h"
#include "reader/text_out_commands.h"
#include "shell/area_context.h"
#include "shell/dialog_record.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/history.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/compose/template_tokens.h"

namespace velmora {

namespace {

// Exports the current message, or the marked ones, to a text file. The command expands the
// proposed file name, lets the user edit it, settles whether an existing file is replaced or
// extended, and only then opens the output. Writers return an error code, 0 for success; the first
// failure stops the writing, and the commit runs only when the code is still 0. The name and the
// text-only choice live in one settings object that outlasts the command, so the next export
// starts from them.
constexpr uint8_t kLangExportOne = 81, kLangExportMarked = 82, kLangFileName = 83;
constexpr uint8_t kLangMarkedMsgs = 102, kLangCurrentMsg = 103, kLangTextOnly = 158;
constexpr uint8_t kExportHistory = 12;
constexpr size_t kExportNameMax = 80;
constexpr char kDefaultExportName[] = "velmora.out";

// The dialog of step 3: the name (80) with history 12, the text-only box, OK and Cancel.
std::unique_ptr<TDialog> MakeExportDialog(bool marked) {
  auto d = std::make_unique<TDialog>(TRect(18, 6, 63, 16), LangStr(marked ? kLangExportMarked : kLangExportOne));
  d->options |= ofCentered;
  auto* name = new TInputLine(TRect(3, 3, 40, 4), static_cast<int>(kExportNameMax));
  // The order of insertion is the order of the dialog's data: the name first, then the check
  // boxes, as AskExportName fills and reads its record.
  d->Insert(name);
  d->Insert(new THistory(TRect(40, 3, 43, 4), name, kExportHistory));
  d->Insert(new TLabel(TRect(2, 2, 40, 3), LangStr(kLangFileName), name));
  d->Insert(new TCheckBoxes(TRect(2, 5, 33, 6), {LangStr(kLangTextOnly)}));
  d->Insert(new TButton(TRect(10, 7, 20, 9), LangStr(lngOK), cmOK, bfDefault));
  d->Insert(new TButton(TRect(24, 7, 34, 9), LangStr(lngCancel), cmCancel, bfNormal));
  d->SelectNext(false);
  return d;
}

// Changes the settings only on OK. An empty name also counts as a refusal, but it is stored, so
// the next ExpandExportName goes back to the default.
bool AskExportName(bool marked, ExportSettings& s) {
  std::unique_ptr<TDialog> d = MakeExportDialog(marked);
  DialogRecord rec;
  rec.PutString(s.name, kExportNameMax).PutNumber(s.textOnly);
  if (rec.Run(*d) != cmOK) return false;
  s.name = rec.String();
  s.textOnly = rec.Number();
  return !s.name.empty();
}

// Dialog 20 about an existing file; false for Cancel.
bool AskExportMode(const std::string& name, ExportMode& mode) {
  mode = ExportMode::kOverwrite;
  if (!FileExists(name)) return true;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgExportExists));
  // With no way to ask, the answer is no, so an existing file is not overwritten unasked.
  if (d == nullptr || TProgram::deskTop == nullptr) return false;
  const uint16_t answer = TProgram::deskTop->ExecView(d.get());
  if (answer == cmCancel) return false;
  // Yes appends; an answer other than Yes and Cancel keeps the overwrite set above.
  if (answer == cmYes) mode = ExportMode::kAppend;
  return true;
}

ExportHeader ExportHeaderOf(const MsgHeaderInfo& h) {
  // The values are matched to the fields of ExportHeader by position. Most are strings, so two in
  // the wrong order would still compile.
  return ExportHeader{h.AreaDescr, h.OwnAddrText, h.AreaTag,  h.ShownNum, h.AreaTotal, h.LinksText,
                      h.FromName,  AddrToStr(h.OrigAddr), h.DateText, h.TimeText, h.ToName, h.Subject};
}

// Appends the current message of the context, as loaded, in the export layout.
int WriteMsgAsText(AreaContext& ctx, TextExportFile& out, bool textOnly) {
  std::vector<std::string> lines;
  const TextLineCollection& text = *ctx.TextLines;
  for (int32_t i = 0; i < text.Count(); ++i) lines.push_back(text.Line(i));
  // A negative TearLine becomes 0 here; cast directly to size_t it would turn into a huge index.
  const auto tear = static_cast<size_t>(std::max<int32_t>(text.TearLine, 0));
  return out.Write(ExportMsgText(ExportHeaderOf(ctx.Header), lines, textOnly, tear));
}

// The marked messages in order, each loaded and written; a number no longer there is
// passed by. The context is back on its message afterwards.
int WriteMarkedMsgs(AreaContext& ctx, TextExportFile& out, bool textOnly) {
  MsgBase& base = *ctx.Base;
  const int32_t current = base.GetMsgNum();
  // The numbers are copied before the loop starts loading messages, so the loop does not depend on
  // the list of marks staying unchanged.
  std::vector<int32_t> numbers;
  const LongCollection& marked = ctx.Area->MarkedMsgs;
  for (int32_t i = 0; i < marked.Count(); ++i) numbers.push_back(marked.LongAt(i));
  std::unique_ptr<ProgressDialog> progress;
  if (TProgram::deskTop != nullptr) {
    progress = std::make_unique<ProgressDialog>(LangStr(kLangExportMarked));
    progress->options |= ofCentered;
    TProgram::deskTop->Insert(progress.get());
  }
  const std::string label = LangStr(lngProgressExport);
  int err = 0;
  for (size_t i = 0; i < numbers.size() && err == 0; ++i) {
    velmora::Update(progress.get(), label, static_cast<int32_t>(i + 1), static_cast<int32_t>(numbers.size()));
    base.SeekMsg(numbers[i]);
    // A seek can end on a different message, so the number is compared too. With 5, 7 and 9 marked
    // and 7 gone, 5 and 9 are written, while the progress still counts to 3.
    if (!base.MsgFound() || base.GetMsgNum() != numbers[i]) continue;
    LoadCurrentMsg(ctx, LoadFlags{});
    err = WriteMsgAsText(ctx, out, textOnly);
  }
  progress.reset();
  // Runs after a write error as well, so the reader gets its message back before the code is
  // returned.
  base.SeekMsg(current);
  LoadCurrentMsg(ctx, LoadFlags{});
  if (ctx.ReaderWin != nullptr) ctx.ReaderWin->DrawView();
  if (ctx.MsgListWin != nullptr) ctx.MsgListWin->DrawView();
  return err;
}

void ShowWriteError(const std::string& name, int code) {
  if (TProgram::application == nullptr) return;
  MessageBox("Export to %s failed (error %d); the file is as it was", {name, code}, mfError | mfOKButton);
}

}  // namespace

// One object for the whole run, handed out by reference: what a caller changes is what the next
// export sees.
ExportSettings& RunExportSettings() {
  static ExportSettings settings;
  return settings;
}

// Makes a value usable as part of a single file name: each separator and each pair of dots becomes
// one underscore. "../a/b" gives "__a_b", and "..." gives "_." because the pair is consumed
// together.
std::string SafeFileNameValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '/' || value[i] == '\\') {
      out += '_';
    } else if (value.compare(i, 2, "..") == 0) {
      out += '_';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string& ExpandExportName(AreaContext& ctx) {
  ExportSettings& s = RunExportSettings();
  const std::string outputFile = ctx.Profile ? ctx.Profile->OutputFile : std::string();
  // The last name stays until it is empty or the profile's OutputFile differs from the one
  // remembered in the context.
  if (s.name.empty() || ctx.ExportName != outputFile)
    s.name = outputFile.empty() ? HomeDir + kDefaultExportName : outputFile;
  ctx.ExportName = outputFile;
  ctx.OrigHeader = ctx.Header;
  TokenOptions options;
  // The filter is for the inserted values, not for the template, whose own separators may name
  // directories.
  options.valueFilter = [](std::string_view v) { return SafeFileNameValue(v); };
  ExpandTemplateTokens(&ctx, s.name, options);
  s.name = NativePath(s.name);
  // Starts at the third character to spare a drive's colon: "C:\12:30.txt" becomes "C:\12 30.txt".
  for (size_t i = 2; i < s.name.size(); ++i)
    if (s.name[i] == ':') s.name[i] = ' ';
  // Cut last, after the expansion has set the final length, to fit the dialog's input line.
  s.name = s.name.substr(0, kExportNameMax);
  return s.name;
}

void ExportMsgsAsText(AreaContext& ctx) {
  if (ctx.Base == nullptr || ctx.Area == nullptr || ctx.TextLines == nullptr) return;
  bool marked = false;
  if (ctx.Area->MarkedMsgs.Count() > 0) {
    const MarkedChoice choice = AskMarkedOrCurrent(ctx.ReaderWin, kLangMarkedMsgs, kLangCurrentMsg);
    if (choice == MarkedChoice::kNone) return;
    marked = choice == MarkedChoice::kMarked;
  }
  ExpandExportName(ctx);
  ExportSettings& s = RunExportSettings();
  if (!AskExportName(marked, s)) return;
  // Converted again, since the user may have typed a different name in the dialog.
  const std::string name = NativePath(s.name);
  ExportMode mode = ExportMode::kOverwrite;
  if (!AskExportMode(name, mode)) return;
  TextExportFile out;
  if (out.Open(name, mode) != 0) {
    ShowCantOpen();
    return;
  }
  // Bit 0 is the dialog's only check box.
  const bool textOnly = (s.textOnly & 1) != 0;
  int err = marked ? WriteMarkedMsgs(ctx, out, textOnly) : WriteMsgAsText(ctx, out, textOnly);
  if (err == 0) err = out.Commit();
  if (err != 0) ShowWriteError(name, err);
}

}  // namespace velmora
