// The scratch directory of the interoperability tests: the project's one mkdtemp
// helper (platform/temp_dir_testutil.h) under the name these tests use.
#pragma once

#include "platform/temp_dir_testutil.h"

namespace velmora {

using ScratchDir = testing::TempDir;

}  // namespace velmora
