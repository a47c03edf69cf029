// Whole files from outside.
#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_io.h"

namespace velmora {

// The size is taken from the opened file, then exactly that many bytes are read, so out ends up
// whole or empty.
bool ReadWholeFile(const std::string& path, int64_t maxBytes, bool followLinks, std::string& out) {
  out.clear();
  FileIo& io = CurrentFileIo();
  int fd = io.Open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW), 0);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      int64_t n = io.Read(fd, out.data() + got, out.size() - got);
      // An early end, as when the file shrank after fstat, leaves got short and the call fails.
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == out.size();
  }
  (void)io.Close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace velmora
