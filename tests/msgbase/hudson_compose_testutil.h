// Opening one board of a Hudson directory, and composing a message in it the way the
// writer of the program does: NewMsg, the header setters, the area kind and the
// addresses, text, then SaveNewMsg.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora::testing {

// A board of the directory, opened (the test fails when it does not open).
inline std::unique_ptr<HudsonBase> OpenHudsonBoard(const TempDir& dir, int board) {
  auto b = std::make_unique<HudsonBase>();
  b->SetPath(HudsonPath(board, dir.path()));
  EXPECT_EQ(b->Open(), 0) << "board " << board;
  return b;
}

inline void ComposeHudsonMsg(HudsonBase& b, const std::string& to, const std::string& subj,
                             const std::string& text, AreaKind kind = AreaKind::kEcho) {
  b.NewMsg();
  b.SetAreaKind(kind);
  b.SetFrom("Ivan Petrov");
  b.SetTo(to);
  b.SetSubj(subj);
  b.SetDate("03-07-24");
  b.SetTime("18:05");
  b.SetOrig(FidoAddr{2, 5020, 1, 0});
  b.SetDest(FidoAddr{2, 5020, 2, 0});
  for (char c : text) b.PutChar(c);
}

[[nodiscard]] inline int SaveHudsonMsg(HudsonBase& b, const std::string& to,
                                       const std::string& subj, const std::string& text,
                                       AreaKind kind = AreaKind::kEcho) {
  ComposeHudsonMsg(b, to, subj, text, kind);
  return b.SaveNewMsg();
}

}  // namespace velmora::testing
