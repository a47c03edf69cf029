// A netmail to a robot of another system (a file request to a mailer, an areafix request
// to a tosser): written whole into a netmail base, and counted in its area only once it
// is stored.
//
//   RobotNetmail m{orig, dest, "Ivan", "Areafix", password};
//   m.Lines = {"+RU.LINUX"};
//   MsgBaseCode code = WriteRobotNetmail(base, m);
//   if (MsgStored(code)) CountStoredMsg(netmailArea);
//
// The message is local, private, crash and kill/sent, not sent yet, and not marked for echomail
// export; its control lines are the MSGID of the origin address and the PID, followed by
// the lines given, with no tearline or origin line. The base is given the netmail kind
// right after NewMsg and before the addresses, so that it writes INTL, FMPT and TOPT.
#pragma once

#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"

namespace velmora {

struct RobotNetmail {
  FidoAddr Orig;
  FidoAddr Dest;
  std::string FromName;
  std::string ToName;
  std::string Subject;
  bool FileRequest = false;  // the FileRequest attribute: the subject names files
  std::vector<std::string> Lines;
};

// Composes the message in `base` and saves it; SaveNewMsg's result.
[[nodiscard]] MsgBaseCode WriteRobotNetmail(MsgBase& base, const RobotNetmail& msg);

// One new message stored in `area`: total and unread grow by 1, unless the area is not
// counted yet (total 65535), which the next count takes care of.
void CountStoredMsg(AreaItem& area);
// The same for a message stored in the area being read: unread counts the messages
// after the shown one, and the first message of an empty area becomes the shown one.
void CountStoredMsgInShownArea(AreaItem& area);

}  // namespace velmora
