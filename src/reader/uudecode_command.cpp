// The uudecode command: dialog 19 (target directory and range), the scan of the area's
// messages with its progress, the area's UudecodeMark, and what went wrong said aloud.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/run_dirs.h"
#include "core/textlines.h"
#include "core/ui/file_dialog.h"
#include "core/ui/progress_dialog.h"
#include "core/ui/resource.h"
#include "platform/paths.h"
#include "reader/copy_one_msg.h"
#include "reader/load_current_msg.h"
#include "reader/text_out_commands.h"
#include "reader/uudecode.h"
#include "shell/area_context.h"
#include "shell/dialog_record.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr size_t kUueDirMax = 80;

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Dialog 19 on the directory and the range; false for Cancel.
bool AskUudecodeTarget(std::string& dir, uint32_t& range) {
  DialogRecord rec;
  rec.PutString(dir, kUueDirMax).PutNumber(range);
  if (rec.Run(dlgUudecode) != cmOK) return false;
  dir = WithoutTrailingSlash(NativePath(rec.String()));
  range = rec.Number();
  return true;
}

// The first number of the scan: the message after the last one scanned before (a file
// decoded then is never decoded again under a second name), the first message, or the
// current one (-1: the first message of the base). Nothing when no message is left.
std::optional<int32_t> ScanStart(AreaContext& ctx, uint32_t range) {
  MsgBase& base = *ctx.Base;
  int32_t start = -1;
  if (range == kUueFromCurrent) start = base.GetMsgNum();
  if (range == kUueFromLastScan && ctx.Area->UudecodeMark > 0) start = ctx.Area->UudecodeMark + 1;
  if (start > base.GetHighMsgNum()) return std::nullopt;
  return start;
}

// The messages from `start` on (for the progress), the base left on the first of them.
int32_t CountFrom(MsgBase& base, int32_t start) {
  int32_t n = 0;
  for (base.SeekMsg(start); base.MsgFound(); base.SeekNext()) ++n;
  base.SeekMsg(start);
  return n;
}

std::string FailureText(const UudecodeRun& run) {
  int failed = run.append_errors;
  for (const UueDecodeResult& r : run.results) failed += r.status == UueDecodeStatus::kWriteFailed ? 1 : 0;
  if (failed == 0) return {};
  return std::to_string(failed) + " uudecoded file(s) could not be written";
}

}  // namespace

std::string DefaultUudecodeDir(const std::string& outputFile) {
  const std::string native = NativePath(outputFile);
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return WithoutTrailingSlash(HomeDir);
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

void UudecodeScan(AreaContext& ctx, uint32_t range) {
  if (ctx.Base == nullptr || ctx.Area == nullptr) return;
  std::string dir = DefaultUudecodeDir(ctx.Profile ? ctx.Profile->OutputFile : std::string());
  if (!AskUudecodeTarget(dir, range)) return;
  MsgBase& base = *ctx.Base;
  const int32_t shown = base.GetMsgNum();
  const std::optional<int32_t> start = ScanStart(ctx, range);
  const int32_t count = start ? CountFrom(base, *start) : 0;
  std::unique_ptr<ProgressDialog> progress;
  if (TProgram::deskTop != nullptr) {
    progress = std::make_unique<ProgressDialog>(LangStr(lngProgressScan));
    progress->options |= ofCentered;
    TProgram::deskTop->Insert(progress.get());
  }
  const std::string scanLabel = LangStr(lngProgressScan), decodeLabel = LangStr(lngProgressUnpack);
  int32_t position = 0, last = 0;
  const NextMsgText next = [&](std::vector<std::string>* lines) {
    if (position >= count) return false;
    if (position > 0) base.SeekNext();
    if (!base.MsgFound()) return false;
    velmora::Update(progress.get(), scanLabel, ++position, count);
    SourceMsg msg;
    ReadSourceMsg(base, msg);
    last = msg.Number;
    *lines = std::move(msg.Lines);
    return true;
  };
  const UudecodeRun run = UudecodeScan(dir, next, [&](size_t i, size_t n) {
    velmora::Update(progress.get(), decodeLabel, static_cast<int32_t>(i), static_cast<int32_t>(n));
  });
  progress.reset();
  if (last != 0) ctx.Area->UudecodeMark = last;
  base.SeekMsg(shown);
  if (base.MsgFound()) LoadCurrentMsg(ctx, LoadFlags{});
  if (TProgram::application == nullptr) return;
  if (!run.target_ok) {
    ShowCantOpen();
    return;
  }
  const std::string failed = FailureText(run);
  if (!failed.empty()) MessageBox(failed, mfError | mfOKButton);
}

}  // namespace velmora
