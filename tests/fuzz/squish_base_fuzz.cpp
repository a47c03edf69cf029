// Fuzz target: a Squish base made from the input. The input holds .sqd, .sqi and .sql
// (SplitInput: the lengths of the first two at its start). The base is opened, walked
// both ways with every header, text and control block read, counted with a personal
// list, its lastread and to-name scan used; when the input's last byte is odd it is also
// written: a save, a read mark, a rewrite, a delete and a sort. A walk or a text that
// does not end is a finding (trap), as is any crash or sanitizer report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_walk.h"
#include "msgbase/squish/squish_base.h"

namespace velmora {
namespace {

void Write(SquishBase& b, uint8_t flags) {
  (void)b.WriteLastRead(3, 1);
  b.NewMsg();
  b.SetFrom("Fuzz");
  b.SetTo("All");
  b.SetSubj("Seed");
  b.PutLine("\x01MSGID: 2:5020/1 12345678");
  b.PutLine("text");
  (void)b.SaveNewMsg();
  b.SeekMsg(flags >> 4);
  if (b.MsgFound()) {
    b.ReadHeader(true);
    (void)b.MarkRead(true);
    b.NewMsg();
    b.PutLine(std::string(flags, 'r'));
    (void)b.RewriteMsg();
    b.SeekMsg(flags >> 3);
    (void)b.DeleteMsg();
  }
  (void)b.SortMsgs(static_cast<uint8_t>((flags >> 1) % 6));
}

void Exercise(SquishBase& b, uint8_t flags, size_t limit) {
  fuzz::ReadEverything(b, limit);
  if ((flags & 1) == 0) return;
  Write(b, flags);
  fuzz::WalkAgain(b, limit);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const auto parts = fuzz::SplitInput({data, size}, 3);
  const std::string base = fuzz::ScratchDir() + "/base";
  const char* exts[] = {".sqd", ".sqi", ".sql"};
  for (size_t i = 0; i < 3; ++i) fuzz::WriteFile(base + exts[i], parts[i]);
  std::error_code ec;
  std::filesystem::remove(base + ".TMP", ec);
  SquishBase b;
  b.SetPath(base);
  if (b.Open() == 0) {
    Exercise(b, size ? data[size - 1] : 0, 4 * size + 100000);
    (void)b.Close();
  }
  return 0;
}
