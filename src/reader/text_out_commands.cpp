// The reader's dispatch of the text-out commands, and the xlt recoding of the shown text.
#include "reader/text_out_commands.h"

#include "core/fileio.h"
#include "core/resid.h"
#include "core/run_dirs.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "reader/msg_header_view.h"
#include "reader/msg_text_view.h"
#include "reader/reader_window.h"
#include "reader/xlt_recode.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr uint8_t kLangXltTitle = 159;

}  // namespace

bool XltRecode(AreaContext& ctx) {
  if (TProgram::deskTop == nullptr || ctx.TextLines == nullptr) return false;
  // The dialog starts in the tables' folder by its full name; the process directory
  // stays what it was, so relative names elsewhere keep their meaning.
  FileDialog d(LangStr(kLangXltTitle), LangStr(lngOK), std::string(kXltMask.substr(2)),
               HomeDir + std::string(kXltFolder));
  if (TProgram::deskTop->ExecView(&d) != cmOK) return false;
  const std::string name = d.FileName();
  if (name.empty() || !FileExists(name)) return false;
  XltTable table;
  if (LoadXltTable(name, &table) != 0) {
    ShowCantOpen();
    return false;
  }
  TextLineCollection& lines = *ctx.TextLines;
  for (int32_t i = 0; i < lines.Count(); ++i) RecodeLine(*static_cast<std::string*>(lines.At(i)), table);
  RecodeLine(ctx.Header.Subject, table);
  return true;
}

bool HandleTextOutCommand(ReaderWindow& reader, uint16_t command) {
  AreaContext& ctx = reader.Context;
  switch (command) {
    case cmXltRecode:
      if (XltRecode(ctx)) {
        reader.HeaderPanel->ShowHeader();
        reader.DrawView();
      }
      return true;
    case cmExportText:
      if (ctx.Area->Total > 0) ExportMsgsAsText(ctx);
      return true;
    case cmUudecode: UudecodeScan(ctx, kUueFromLastScan); return true;
    case cmUudecodeFromHere:
      if (ctx.Area->Total > 0) UudecodeScan(ctx, kUueFromCurrent);
      return true;
    default: return false;
  }
}

}  // namespace velmora
