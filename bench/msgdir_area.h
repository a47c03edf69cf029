// The generated *.MSG directory the benchmark programs read: msgdir_bench in process,
// base_runs as a whole run.
#pragma once

#include <string>

#include "msgbase/msgdir/msgdir_format.h"
#include "platform/temp_dir_testutil.h"

namespace velmora::bench {

// Writes `files` message files 1.msg ... into `dir` (which must exist) and an empty
// lastread.
inline void MakeMsgDirArea(const std::string& dir, int files) {
  testing::PutFile(dir + "/lastread", "");
  for (int n = 1; n <= files; ++n) {
    std::string h(msgdir::kHeaderSize, '\0');
    h.replace(0, 4, "Ivan");
    h.replace(36, 3, "All");
    h.replace(72, 7, "Subject");
    testing::PutFile(dir + "/" + std::to_string(n) + ".msg", h + "Line of text\r");
  }
}

}  // namespace velmora::bench
