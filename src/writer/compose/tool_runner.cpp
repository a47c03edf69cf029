// Running the user tools that have a command line, and the tools around editing.
#include "writer/compose/tool_runner.h"

#include <utility>

#include "core/textlines.h"
#include "core/ui/runcommand.h"
#include "reader/reader_window.h"
#include "tv/base/cp866.h"
#include "tv/base/keylayout.h"
#include "tv/program.h"
#include "platform/paths.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "writer/compose/exchange_file.h"
#include "writer/compose/template_tokens.h"

#include <sys/stat.h>

namespace velmora {

namespace {

// The static inside the function is built on the first call, so a starter can be set even while
// other globals are still being initialised. The reference lets SetMacroPlaybackStarter and
// RunEditTools share one object.
MacroPlaybackStarter& Starter() {
  static MacroPlaybackStarter starter;
  return starter;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Without "$$" find gives npos and the whole name is the command; "fmt @FILE$$Format" gives "fmt
// @FILE".
std::string ToolCommandText(std::string_view macroName) {
  return std::string(macroName.substr(0, macroName.find("$$")));
}

std::string PrepareToolCommand(AreaContext* ctx, std::string_view command, const std::string& fileName) {
  // Must come before ExpandTokens, which reads OrigHeader for the "@O..." tokens. The copy stays
  // in the context after the call.
  if (ctx != nullptr) ctx->OrigHeader = ctx->Header;
  TokenOptions options;
  options.valueFilter = [](std::string_view v) { return QuoteForShell(v); };
  options.fileName = fileName;
  return ExpandTokens(ctx, command, options).text;
}

std::string ToolDirectory(std::string_view line) {
  const size_t cut = line.find_last_of("/\\");
  if (cut == std::string_view::npos) return std::string();
  // A cut at 0 would leave an empty string, hence the explicit root. "tools\bin\fmt -w" gives
  // "tools\bin", turned into "tools/bin" before the directory test.
  std::string dir = cut == 0 ? std::string("/") : std::string(line.substr(0, cut));
  for (char& c : dir)
    if (c == '\\') c = '/';
  return IsDirectory(dir) ? dir : std::string();
}

void RunToolCommand(AreaContext* ctx, std::string_view command, const std::string& fileName) {
  const std::string line = PrepareToolCommand(ctx, command, fileName);
  const std::string dir = ToolDirectory(line);
  // A failed change is ignored: the tool still runs, from the current directory.
  if (!dir.empty()) (void)ChangeDirectory(dir);
  RunCommand(line, /*release_screen=*/true);
}

void RunEditTools(AreaContext& ctx, uint32_t flag) {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  if (macros == nullptr) return;
  const LongIntList* play = nullptr;
  for (int32_t i = 0; i < macros->Count(); ++i) {
    const auto* m = static_cast<const KeyMacro*>(macros->At(i));
    if ((static_cast<uint32_t>(m->Flags) & flag) == 0) continue;
    if (m->Keys && m->Keys->Count() > 0) {
      // Only remembered here, so playback starts after every matching command line has run,
      // wherever the entry stands in the list. The pointer is borrowed from the setup's macro.
      play = m->Keys.get();
      continue;
    }
    RunToolCommand(&ctx, ToolCommandText(m->Name), ExchangeFileName());
  }
  if (play != nullptr && Starter()) Starter()(play);
}

// Returns the starter set before, so a caller can put it back later.
MacroPlaybackStarter SetMacroPlaybackStarter(MacroPlaybackStarter starter) {
  return std::exchange(Starter(), std::move(starter));
}

}  // namespace velmora

namespace velmora {

namespace {

const KeyMacro* ReaderToolFor(uint16_t key) {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  if (macros == nullptr) return nullptr;
  // Only the pressed key is converted; m->Key is compared as stored, so it must already hold the
  // converted form to match.
  const uint16_t latin = KeyToLatin(key);
  for (int32_t i = 0; i < macros->Count(); ++i) {
    const auto* m = static_cast<const KeyMacro*>(macros->At(i));
    if (m->Key == latin && (!m->Keys || m->Keys->Count() == 0) && (m->Flags & kMacroReader) != 0) return m;
  }
  return nullptr;
}

}  // namespace

bool RunReaderTool(ReaderWindow& reader, uint16_t key) {
  // Key 0 is turned away first, otherwise it would match an entry whose Key is 0.
  const KeyMacro* tool = key != 0 ? ReaderToolFor(key) : nullptr;
  if (tool == nullptr) return false;
  AreaContext& ctx = reader.Context;
  const std::string command = ToolCommandText(tool->Name);
  const bool withFile = UpStr(command).find("@FILE") != std::string::npos;
  // Stays false when there is no text or the write fails. The tool runs even so, but the file is
  // then not read back, as it may hold other text.
  bool written = false;
  if (withFile && ctx.TextLines) written = WriteExchangeFile(*ctx.TextLines);
  RunToolCommand(&ctx, command, withFile ? ExchangeFileName() : std::string());
  if ((tool->Flags & kMacroReloadFile) != 0 && written && ctx.TextLines) {
    // Reading into a separate collection keeps the shown lines until the read has succeeded; if it
    // fails, they stay and no recount follows.
    TextLineCollection back(50, 50);
    if (ReadExchangeFile(ExchangeFileName(), back)) {
      ctx.TextLines->FreeAll();
      for (int32_t i = 0; i < back.Count(); ++i) ctx.TextLines->Insert(NewStr(back.Line(i)));
      reader.ShowLoaded();
    }
  } else {
    reader.Recount();
  }
  if (TProgram::application != nullptr) TProgram::application->Redraw();
  return true;
}

}  // namespace velmora
