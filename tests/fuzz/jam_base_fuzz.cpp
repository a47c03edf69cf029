// Fuzz target: a JAM base made from the input. The input holds .jhr, .jdt, .jdx and
// .jlr (SplitInput: the lengths of the first three at its start). The base is opened,
// walked both ways with every header and text read, counted with a personal list, its
// lastread and personal scan used; when the input's last byte is odd it is also
// written: a save, a read mark, a delete and a sort. A walk or a text that does not end
// is a finding (trap), as is any crash or sanitizer report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_walk.h"
#include "msgbase/jam/jam_base.h"

namespace velmora {
namespace {

void Exercise(JamBase& b, uint8_t flags, size_t limit) {
  fuzz::ReadEverything(b, limit);
  if ((flags & 1) == 0) return;
  (void)b.WriteLastRead(3, 1);
  b.NewMsg();
  b.SetFrom("Fuzz");
  b.SetTo("All");
  b.SetSubj("Seed");
  b.SetAreaKind(AreaKind::kEcho);
  b.PutKludge("\x01MSGID: 2:5020/1 12345678");
  b.PutLine("text");
  (void)b.SaveNewMsg();
  b.SeekMsg(flags >> 4);
  if (b.MsgFound()) {
    b.ReadHeader(true);
    (void)b.MarkRead(true);
    (void)b.DeleteMsg();
  }
  (void)b.SortMsgs(static_cast<uint8_t>((flags >> 1) % 6));
  fuzz::WalkAgain(b, limit);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const auto parts = fuzz::SplitInput({data, size}, 4);
  const std::string base = fuzz::ScratchDir() + "/base";
  const char* exts[] = {".jhr", ".jdt", ".jdx", ".jlr"};
  for (size_t i = 0; i < 4; ++i) fuzz::WriteFile(base + exts[i], parts[i]);
  std::error_code ec;
  std::filesystem::remove(base + ".TMP", ec);
  JamBase b;
  b.SetPath(base);
  if (b.Open() == 0) {
    Exercise(b, size ? data[size - 1] : 0, 4 * size + 100000);
    (void)b.Close();
  }
  return 0;
}
