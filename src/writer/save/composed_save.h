// The save of a composed message without a screen: a new message at the end of the
// area with its control lines, the answered message linked to it with the number the
// save gave, or an edited message written over the old one; the signals for the tosser
// and the counters only for a message that was stored. The save menu (save_menu.h)
// asks the questions and shows the reports.
//
//   BodyPlan plan = PlanNewMsgBody(body, RunAreas(), setup.CrossPostText, true);
//   SaveReport r = SaveNewComposed(ctx, plan);
//   if (!r.Stored()) ...   // nothing was signalled, linked or counted
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/msgbase_errors.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {

struct AreaContext;
class AreaList;
class MsgBase;

// How a save ended.
enum class SaveOutcome : uint8_t {
  kSaved,           // stored, signalled, counted
  kSavedWarning,    // stored, but the base's counters or lock, or a signal, failed
  kFailed,          // not stored: the code says why; nothing else happened
  kEditedMsgGone,   // the message being edited is no longer in the base
};

struct SaveReport {
  SaveOutcome Outcome = SaveOutcome::kFailed;
  MsgBaseCode Code = 0;       // the base's result
  int32_t MsgNum = 0;         // the number the message was stored under
  TosserSignalResult Signals;
  MsgBaseCode HeaderCode = 0; // the answered message's link, or the rewrite's header
  bool Stored() const { return Outcome == SaveOutcome::kSaved || Outcome == SaveOutcome::kSavedWarning; }
};

// The areas and recipients the XC: and CC: lines of a body name.
struct CopyRequests {
  std::vector<std::string> CrossTags;     // sorted, each once
  std::vector<std::string> CcRecipients;  // sorted, each once
  bool Empty() const { return CrossTags.empty() && CcRecipients.empty(); }
};

// The body as it is written and the copies it asks for.
struct BodyPlan {
  std::vector<std::string> Lines;
  CopyRequests Copies;
};

// The body lines of a new message. With honourCopyLines an "XC:" line (any case) becomes
// one CrossPostText line per matching area of `areas` (in list order) and notes those
// tags; a "CC:" line stays once and notes its recipient when the list holds a netmail
// area (it is dropped otherwise). Without it every line is written as it stands.
BodyPlan PlanNewMsgBody(const std::vector<std::string>& body, const AreaList& areas,
                        const std::string& crossPostText, bool honourCopyLines);

// The control lines a rewrite writes anew and so drops from the old text: ^A and INTL,
// PID, TOPT, FMPT, MSGID, REPLY or FLAGS followed by ':', a blank or the end.
bool IsReplacedKludge(std::string_view line);

// The MSGID text of message `num` from its first blank on (" 2:5020/1 1a2b3c4d"), empty
// when the message is gone or has none; the base stands on it afterwards when it exists.
// A Squish message's control information is looked at first, then (as in every other
// format) its text, where this system's own Squish messages keep their kludges.
std::string FindAnsweredMsgId(MsgBase& base, uint8_t baseType, int32_t num);

// Links the stored reply `child` into the answers of `parent`: its first reply, or the
// next-reply link of the last message of the chain (the last existing one when a link
// points to a missing message). The walk takes each message once and at most `limit`
// steps, so a chain that loops ends. 0 or the header write's code; 0 when the parent
// is gone.
MsgBaseCode LinkReply(MsgBase& base, int32_t parent, int32_t child, int32_t limit);

// Writes the composed message of the context (Header, the plan) as a new message of its
// area: the control lines PID, MSGID, REPLY and AREA, the body, SaveNewMsg; when stored,
// the answered message's link, the tosser signals and the area's counters.
SaveReport SaveNewComposed(AreaContext& ctx, const BodyPlan& plan);

// Writes the composed message over message EditMsgNum (an edit); with unedited, over the
// current message with the text as it was read (saving without editing). Nothing is
// written when that exact message is no longer there.
SaveReport RewriteComposed(AreaContext& ctx, const std::vector<std::string>& body, bool unedited);

// The body lines of the context's text lines.
std::vector<std::string> ContextBody(const AreaContext& ctx);

}  // namespace velmora
