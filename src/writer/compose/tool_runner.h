// The one way a user tool with a command line runs: the tools before and after editing,
// the reader's tools and the editor's key tools. The first "@FILE" (any case) becomes the
// exchange file's name, the context's Header is copied to OrigHeader (so the "@O..."
// tokens name the message in hand), the tokens are expanded with every inserted value
// quoted for the shell (the user's own command text stays as typed), the tool runs in
// the directory its line names (when that exists), and the start directory is current
// again afterwards.
//
//   RunToolCommand(&ctx, macro.Name, ExchangeFileName());
//   RunEditTools(ctx, kMacroBeforeEdit);   // every before-editing tool, in list order
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

struct AreaContext;
class LongIntList;

// The command text of a KeyMacro Name: the text before "$$" (the menu caption).
std::string ToolCommandText(std::string_view macroName);

// The line the tool runs: the steps above up to the token expansion. ctx may be nil
// (then only the date, the time and "@FILE" are replaced). fileName empty leaves "@FILE".
std::string PrepareToolCommand(AreaContext* ctx, std::string_view command, const std::string& fileName);

// The directory a tool runs in: the text of the line before its last '/' or '\' (without
// it; "/" for a line whose last separator is its first character), when that is an
// existing directory; empty otherwise.
std::string ToolDirectory(std::string_view line);

// Prepares the line, changes to its directory and runs it through RunCommand with the
// screen released; the start directory is current again afterwards.
void RunToolCommand(AreaContext* ctx, std::string_view command, const std::string& fileName);

// Every KeyMacros entry whose Flags hold flag (kMacroBeforeEdit, kMacroAfterEdit), in
// list order: a command line runs through RunToolCommand with the exchange file; an entry
// with recorded keys starts their playback (with several, the last one plays).
void RunEditTools(AreaContext& ctx, uint32_t flag);

// How a playback of recorded keys starts (the application sets it); empty: entries with
// keys do nothing.
using MacroPlaybackStarter = std::function<void(const LongIntList* keys)>;
MacroPlaybackStarter SetMacroPlaybackStarter(MacroPlaybackStarter starter);

class ReaderWindow;

// A key bound to a reader tool (the first KeyMacros entry with the key, no recorded keys
// and flag 04h): the shown text goes to the exchange file when the line names "@FILE",
// the tool runs through RunToolCommand; with flag 40h the text is read back from the
// file, otherwise the area is read again. False when no reader tool has the key.
bool RunReaderTool(ReaderWindow& reader, uint16_t key);

}  // namespace velmora
