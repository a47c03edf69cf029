// WriteRobotNetmail: the fields, attributes and control lines of a robot netmail.
#include "writer/outbound/robot_netmail.h"

#include "core/datetime.h"
#include "setup/startup.h"
#include "writer/outbound/msgid_serial.h"

namespace velmora {

MsgBaseCode WriteRobotNetmail(MsgBase& base, const RobotNetmail& msg) {
  base.NewMsg();
  base.SetAreaKind(AreaKind::kNet);
  base.SetDest(msg.Dest);
  base.SetOrig(msg.Orig);
  base.SetFrom(msg.FromName);
  base.SetTo(msg.ToName);
  base.SetSubj(msg.Subject);
  const PackedDateTime now = GetPackedNow();
  base.SetDate(PackedDateStr(now));
  base.SetTime(PackedTimeStr(now));
  base.SetLocal(true);
  base.SetPrivate(true);
  base.SetCrash(true);
  base.SetKillSent(true);
  if (msg.FileRequest) base.SetFileRequest(true);
  // Not sent yet: a fresh Hudson header would otherwise read as sent (its bit means
  // "unsent"), and the Hudson tosser would never be told of the request.
  base.SetSent(false);
  base.SetExportPending(false);
  base.PutKludge(MsgIdKludge(AddrToStr(msg.Orig)));
  std::string pid = "\x01PID: ";
  pid += kVersionText;
  base.PutKludge(pid);
  for (const std::string& line : msg.Lines) base.PutLine(line);
  return base.SaveNewMsg();
}

void CountStoredMsg(AreaItem& area) {
  if (area.Total == kNotCounted) return;
  ++area.Total;
  ++area.UnreadCount;
}

void CountStoredMsgInShownArea(AreaItem& area) {
  if (area.Total == kNotCounted) return;
  if (area.Total != 0) ++area.UnreadCount;
  ++area.Total;
}

}  // namespace velmora
