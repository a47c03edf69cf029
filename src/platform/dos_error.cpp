// The errno -> DOS error code table.
#include "platform/dos_error.h"

#include <cerrno>
#include <iterator>

namespace velmora {
namespace {

struct ErrnoMapping {
  int err;
  int dos;
};

// One line per errno that the file services can report. Errors of the same meaning share
// a DOS code; the order is irrelevant.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kDosFileNotFound},
    {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},
    {EPERM, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},      // DOS answers "access denied" for a directory
    {ENOTEMPTY, kDosAccessDenied},   // and for removing a directory that is not empty
    {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory},
    {EINVAL, kDosInvalidFunction},
    {EXDEV, kDosNotSameDevice},
    {EROFS, kDosWriteProtected},
    {ESPIPE, kDosSeekError},
    {EOVERFLOW, kDosSeekError},
    {EIO, kDosGeneralFailure},
    {EBUSY, kDosSharingViolation},
    {ETXTBSY, kDosSharingViolation},
    {EAGAIN, kDosLockViolation},
    {EDEADLK, kDosLockViolation},
    {EEXIST, kDosFileExists},
    {ENOSPC, kDosDiskFull},
    {EDQUOT, kDosDiskFull},
    {EFBIG, kDosDiskFull},
};

}  // namespace

int DosErrorFromErrno(int err) {
  if (err == 0) return kDosOk;
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.err == err) return m.dos;
  }
  return kDosGeneralFailure;
}

}  // namespace velmora
