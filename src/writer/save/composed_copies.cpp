// The copies of a saved message.
#include "writer/save/composed_copies.h"

#include <utility>

#include "reader/copy_msgs.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "writer/save/composed_save.h"

namespace velmora {

namespace {

// Copies one stored message elsewhere by seeking the base to it and handing the context to
// CopyMoveMsgs. MakeComposedCopies decides which copies are due and gathers failure texts through
// CopyOnce; a failed copy does not stop the later ones. Tags are compared without regard to case,
// which keeps crossposts and carbon copies out of the area the message is already in.
bool SameTag(const std::string& a, const std::string& b) { return UpStr(a) == UpStr(b); }

// One copy of the saved message; a failure's text goes to `failures`.
void CopyOnce(AreaContext& ctx, int32_t msgNum, const std::string& tag, const std::string& areaText,
              const std::string& recipient, std::vector<std::string>& failures) {
  std::string failure = CopySavedMsg(ctx, msgNum, tag, areaText, recipient);
  if (!failure.empty()) failures.push_back(std::move(failure));
}

}  // namespace

std::string CopySavedMsg(AreaContext& ctx, int32_t msgNum, const std::string& tag, const std::string& areaText,
                         const std::string& recipient) {
  // Seeks for every copy, so the result does not depend on where earlier work left the base.
  ctx.Base->SeekMsg(msgNum);
  // A seek may stop at another message when this number is gone; comparing the numbers prevents
  // copying the wrong one.
  if (!ctx.Base->MsgFound() || ctx.Base->GetMsgNum() != msgNum) return "the saved message is no longer in the area";
  const CopyResult r = CopyMoveMsgs(tag, areaText, ctx, true, recipient);
  return r.Ok() ? std::string() : CopyFailureText(r);
}

std::vector<std::string> MakeComposedCopies(AreaContext& ctx, const CopyRequests& copies, int32_t msgNum) {
  std::vector<std::string> failures;
  const SetupRecord& setup = GlobalSetup().Record;
  const AreaItem& area = *ctx.Area;
  const std::string& cc = setup.CarbonCopy;
  // An answer written in the CarbonCopy area goes back to the area it came from.
  if (!ctx.OrigHeader.AreaKludge.empty() && (setup.CarbonCopyFlags & kCarbonCopyAnswerBack) != 0 &&
      SameTag(area.Tag, cc))
    CopyOnce(ctx, msgNum, ctx.OrigHeader.AreaKludge, "", "", failures);
  // A mask in an XC: line can match the current area too, so that tag is skipped here.
  for (const std::string& tag : copies.CrossTags)
    if (!SameTag(tag, area.Tag)) CopyOnce(ctx, msgNum, tag, "", "", failures);
  // The empty tag with a recipient selects the route through the first netmail area.
  for (const std::string& to : copies.CcRecipients) CopyOnce(ctx, msgNum, "", "", to, failures);
  // Each kind has its own flag: with flags 0x02 netmail is copied and echomail is not. Other kinds
  // get no carbon copy.
  const bool wanted = area.Kind == kKindNetmail ? (setup.CarbonCopyFlags & kCarbonCopyNetmail) != 0
                                                : area.Kind == kKindEcho && (setup.CarbonCopyFlags & kCarbonCopyEchomail) != 0;
  // Passes the current tag as the AREA text, the kind of origin name the answer-back copy above
  // relies on.
  if (wanted && !cc.empty() && !SameTag(cc, area.Tag)) CopyOnce(ctx, msgNum, cc, area.Tag, "", failures);
  // Leaves the base on the saved message, even when no copy was due.
  ctx.Base->SeekMsg(msgNum);
  return failures;
}

}  // namespace velmora
