// Composing a message in a JamBase the way the writer of the program does: NewMsg, the
// header setters, the area kind and origin, kludges, text, then SaveNewMsg.
#pragma once

#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"

namespace velmora::testing {

inline void ComposeJamMsg(JamBase& b, const std::string& from, const std::string& to,
                          const std::string& subj, const std::vector<std::string>& kludges,
                          const std::string& text) {
  b.NewMsg();
  b.SetFrom(from);
  b.SetTo(to);
  b.SetSubj(subj);
  b.SetDate("03-07-24");
  b.SetTime("18:05");
  b.SetAreaKind(AreaKind::kEcho);
  b.SetOrig(FidoAddr{2, 5020, 1, 7});
  for (const auto& k : kludges) b.PutKludge(k);
  for (char c : text) b.PutChar(c);
}

[[nodiscard]] inline int SaveJamMsg(JamBase& b, const std::string& from, const std::string& to,
                                    const std::string& subj, const std::string& text,
                                    const std::vector<std::string>& kludges = {}) {
  ComposeJamMsg(b, from, to, subj, kludges, text);
  return b.SaveNewMsg();
}

}  // namespace velmora::testing
