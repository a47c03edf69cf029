// The errno -> DOS code table: the codes the callers act on.
#include "platform/dos_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DosErrorTest, TableGivesTheCodesCallersExpect) {
  struct Case {
    int err;
    int dos;
  } cases[] = {
      {0, 0},          {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},
      {EACCES, 5},     {EPERM, 5},   {EISDIR, 5},  {EBADF, 6},   {ENOMEM, 8},
      {EXDEV, 17},     {EROFS, 19},  {ESPIPE, 25}, {EIO, 31},    {EAGAIN, 33},
      {EEXIST, 80},    {ENOSPC, 101}, {EDQUOT, 101},
      {EHOSTDOWN, kDosGeneralFailure},   // not a file error: the general failure
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << "errno " << c.err;
}

}  // namespace
}  // namespace velmora
