// A character-set setup for one test's time: local set LOC, export set EXP, in which
// local byte 80h is written as "e" (so a name differs between the two sets).
//
//   LocalToExportSet sets(dir);   // until the end of the scope
#pragma once

#include "core/xlat.h"
#include "msgbase/text_settings.h"
#include "platform/temp_dir_testutil.h"

namespace velmora::testing {

class LocalToExportSet {
 public:
  explicit LocalToExportSet(const TempDir& dir) : saved_(CurrentMsgTextSettings()) {
    PutFile(dir / "exp.xlt", "h1\nh2\nh3\nh4\nh5\n80 e\n");
    SharedXlat().Configure(dir.path(), {{"exp.xlt", "LOC", "EXP"}});
    CurrentMsgTextSettings().XlatLocalSet = "LOC";
    CurrentMsgTextSettings().XlatExport = "EXP";
  }
  ~LocalToExportSet() {
    CurrentMsgTextSettings() = saved_;
    SharedXlat().Configure("", {});
  }
  LocalToExportSet(const LocalToExportSet&) = delete;
  LocalToExportSet& operator=(const LocalToExportSet&) = delete;

 private:
  MsgTextSettings saved_;
};

}  // namespace velmora::testing
