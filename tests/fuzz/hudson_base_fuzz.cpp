// Fuzz target: a Hudson base made from the input. The input holds msginfo.bbs,
// msghdr.bbs, msgidx.bbs, msgtoidx.bbs, msgtxt.bbs and lastread.bbs (SplitInput: the
// lengths of the first five at its start). Unless bit 1 of the input's last byte is set,
// msginfo.bbs is padded or cut to its record and the two index files to one record per
// header (a base whose record counts disagree is refused at open, which would leave the
// rest unread). The board is chosen by the last byte too. The base is opened, walked
// both ways with every header and text read, counted and scanned; when the last byte is
// odd it is also written: a save, a rewrite, a read mark and a delete. A walk or a text
// that does not end is a finding (trap), as is a base that no longer opens because the
// writes left its files disagreeing, or any crash or sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_walk.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson/hudson_format.h"

namespace velmora {
namespace {

void Compose(HudsonBase& b) {
  b.NewMsg();
  b.SetFrom("Fuzz");
  b.SetTo("All");
  b.SetSubj("Seed");
  b.SetDate("12-21-26");
  b.SetTime("13:45");
  b.SetAreaKind(AreaKind::kEcho);
  b.PutLine("text");
}

void Exercise(HudsonBase& b, uint8_t flags, size_t limit) {
  fuzz::ReadEverything(b, limit);
  if ((flags & 1) == 0) return;
  (void)b.WriteLastRead(3, 1);
  Compose(b);
  (void)b.SaveNewMsg();
  b.SeekMsg(1);
  if (b.MsgFound()) {
    b.ReadHeader(false);
    Compose(b);
    (void)b.RewriteMsg();
  }
  b.SeekMsg(flags >> 5);
  if (b.MsgFound()) {
    b.ReadHeader(true);
    (void)b.MarkRead(true);
    (void)b.DeleteMsg();
  }
  fuzz::WalkAgain(b, limit);
}

std::vector<uint8_t> Sized(std::span<const uint8_t> bytes, size_t size) {
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
  out.resize(size);
  return out;
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const uint8_t flags = size ? data[size - 1] : 0;
  const auto parts = fuzz::SplitInput({data, size}, 6);
  const std::string dir = fuzz::ScratchDir() + "/hudson";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  const std::string_view names[] = {kHudsonInfoFile,  kHudsonHeaderFile, kHudsonIdxFile,
                                    kHudsonToIdxFile, kHudsonTextFile,   kHudsonLastReadFile};
  const size_t headers = parts[1].size() / kHudsonHeaderSize;
  for (size_t i = 0; i < 6; ++i) {
    std::vector<uint8_t> bytes(parts[i].begin(), parts[i].end());
    if ((flags & 2) == 0) {
      if (i == 0) bytes = Sized(parts[i], kHudsonInfoSize);
      if (i == 2) bytes = Sized(parts[i], headers * kHudsonIdxSize);
      if (i == 3) bytes = Sized(parts[i], headers * kHudsonToIdxSize);
    }
    fuzz::WriteFile(dir + "/" + std::string(names[i]), bytes);
  }
  // Boards 1 to 4 hold the seeds' messages; now and then one no message names.
  const int board = (flags & 0x10) ? 1 + (flags >> 2) % 200 : 1 + (flags >> 2) % 4;
  char spec[8];
  std::snprintf(spec, sizeof spec, "%03d", board);
  HudsonBase b;
  b.SetPath(spec + dir);
  if (b.Open() != 0) return 0;
  Exercise(b, flags, 4 * size + 100000);
  (void)b.Close();
  // Every update is undone when a step fails, so the files that agreed at the open still
  // agree in their record counts.
  HudsonBase again;
  again.SetPath(spec + dir);
  if (again.Open() == kHudsonPartial) __builtin_trap();
  (void)again.Close();
  return 0;
}
