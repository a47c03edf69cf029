// Fuzz target: a *.MSG directory made from the input: 1.msg to 8.msg and the lastread
// file (SplitInput, nine parts; an empty part makes no message file). The base is
// opened, walked both ways with every header, address and text read, counted with a
// personal list and scanned for names; when the input's last byte is odd it is also
// written: a save, a rewrite, a read mark, a delete and a sort.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/textlines.h"
#include "fuzz/fuzz_input.h"
#include "msgbase/memory_base.h"
#include "msgbase/msgdir/msgdir_base.h"

namespace velmora {
namespace {

void Guard(size_t& steps, size_t limit) {
  if (++steps > limit) __builtin_trap();
}

void Compose(MsgDirBase& b) {
  b.NewMsg();
  b.SetFrom("Fuzz");
  b.SetTo("Sysop");
  b.SetSubj("Seed");
  b.SetDate("12-21-26");
  b.SetTime("13:45");
  b.SetAreaKind(AreaKind::kNet);
  b.SetOrig(FidoAddr{2, 450, 1, 5});
  b.SetDest(FidoAddr{1, 234, 5, 0});
  b.PutLine("text");
}

void Exercise(MsgDirBase& b, uint8_t flags, size_t limit) {
  size_t steps = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(false);
    (void)b.GetFrom();
    (void)b.GetSubj();
    (void)b.GetDate();
    FidoAddr a;
    b.GetOrig(a);
    b.GetDest(a);
    b.ReadText();
    while (!b.EndOfText()) {
      (void)b.GetLine(79);
      Guard(steps, limit);
    }
    Guard(steps, limit);
  }
  for (b.SeekMsg(-2); b.MsgFound(); b.SeekPrev()) Guard(steps, limit);
  MemoryArea area;
  area.user_names = {"Sysop"};
  b.Owner = &area;
  LongCollection personal(10, 10);
  (void)b.CountUnread(b.ReadLastRead(1), &personal);
  for (b.FindFirstTo("All", "Sysop"); b.FoundTo(); b.FindNextTo()) Guard(steps, limit);
  b.Owner = nullptr;
  if ((flags & 1) == 0) return;
  (void)b.WriteLastRead(4, 1);
  Compose(b);
  (void)b.SaveNewMsg();
  b.SeekMsg(2);
  if (b.MsgFound()) {
    b.ReadHeader(false);
    (void)b.MarkRead(false);
    Compose(b);
    (void)b.RewriteMsg();
  }
  b.SeekMsg(flags >> 5);
  if (b.MsgFound()) (void)b.DeleteMsg();
  (void)b.SortMsgs(static_cast<uint8_t>((flags >> 1) % 6));
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const std::string dir = fuzz::ScratchDir() + "/area";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  const auto parts = fuzz::SplitInput({data, size}, 9);
  for (size_t i = 0; i < 8; ++i) {
    if (!parts[i].empty()) fuzz::WriteFile(dir + "/" + std::to_string(i + 1) + ".msg", parts[i]);
  }
  fuzz::WriteFile(dir + "/lastread", parts[8]);
  MsgDirBase b(2);
  b.SetPath(dir);
  if (b.Open() == 0) {
    Exercise(b, size ? data[size - 1] : 0, 4 * size + 100000);
    (void)b.Close();
  }
  return 0;
}
