// CopyMoveMsgs: copies the message being read, or the messages marked in its area, into
// other areas as new messages of this system (copy_one_msg.h), and raises the tosser's
// signals for each stored copy. The reader's cmCopyMove runs it with the area picker;
// saving a composed message runs it without questions for crossposts and carbon copies.
//
//   CopyResult r = CopyMoveMsgs("TEST.AREA", "", ctx, true, "");   // one copy, no questions
//   if (!r.Ok()) warn(CopyFailureText(r));
//
// The source is read whole before any target base is touched; a copy into the source
// area itself goes through the source's own open base, which is then put back on the
// message being read. Counters, the echomail list, the OutComeFlag file and the ExitCode
// bit follow only a stored copy, with the number its save gave.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/msgbase.h"
#include "setup/area_list.h"

namespace velmora {

struct AreaContext;

enum class CopyFailure : uint8_t {
  kNone,
  kNoSuchArea,  // the target tag names no area (or no netmail area for a recipient)
  kOpenFailed,  // a target base could not be opened: no later target was tried
  kSaveFailed,  // a copy could not be stored: no later copy was tried
};

struct CopyResult {
  int Stored = 0;          // copies stored
  bool Cancelled = false;  // the user cancelled a question or the picker
  CopyFailure Failure = CopyFailure::kNone;
  MsgBaseCode Code = 0;    // the failed step's code
  std::string Tag;         // the area of the failure
  int SignalErrors = 0;    // stored copies whose echomail list or flag could not be written
  bool Ok() const { return Failure == CopyFailure::kNone; }
};

// The area a tag names: the one with exactly that tag, else the first whose tag is the
// same without regard to case (CP866 rules); nullptr when none.
AreaItem* FindTargetArea(const AreaList& areas, std::string_view tag);

// The copies, with the arguments in the order of the command: the target's tag (empty:
// interactive, or a recipient's netmail), an AREA text for the copy, the source area,
// no question about marked messages, a recipient (a name or an address) for a netmail
// copy into the first netmail area.
CopyResult CopyMoveMsgs(const std::string& targetTag, const std::string& areaText,
                        AreaContext& ctx, bool quiet, const std::string& recipient);

// The reader's cmCopyMove: with an editor open in the area its window comes forward;
// otherwise the message being read becomes the one composing starts from, and the
// copies are made interactively.
void RunCopyMoveCommand(AreaContext& ctx);

// The line an error box shows for a failed result.
std::string CopyFailureText(const CopyResult& r);

// Language strings of the question before copying the marked messages.
inline constexpr uint8_t lngCopyMarked = 95;
inline constexpr uint8_t lngCopyCurrent = 96;

// The menu at (4, 6) of the reader before copying (marked_choice.h with the copy's
// texts): the marked messages, the current one, or cancel (Esc too).
inline constexpr uint16_t kChooseMarked = 1, kChooseCurrent = 2, kChooseCancel = 3;
uint16_t AskMarkedOrCurrent(AreaContext& ctx);

}  // namespace velmora
