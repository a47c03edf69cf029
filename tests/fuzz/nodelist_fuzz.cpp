// Fuzz target: the nodelist. The input holds two nodelist texts, NODELIST.001 and
// NODELIST.002, and velmora.ncn, velmora.nca and velmora.ncl (SplitInput: the lengths
// of the first four at its start). The texts are compiled into the index, which is
// opened and used: the first 64 records read in both orders, each with its nodelist
// line and a find by its name or address; a compile that leaves no valid index, or an
// index that the next start compiles again, is a finding (trap). Then, by bits of the
// input's last byte, the compiled velmora.ncn and velmora.nca (bit 1) and velmora.ncl
// (bit 2) are replaced by the input's, and the index is checked, opened and used again
// as a later run would.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_walk.h"
#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"

namespace velmora {
namespace {

// The first records read in each order, its line read, then found by name or address.
void UseIndex(Nodelist& nl) {
  if (!nl.Open()) return;
  const int32_t count = std::min<int32_t>(nl.RecordCount(), 64);
  size_t steps = 0;
  for (uint8_t order : {kNodeOrderName, kNodeOrderAddress}) {
    for (int32_t i = 0; i < count; ++i) {
      nl.Order = order;
      nl.Current = i;
      if (!nl.ReadRecord()) continue;
      (void)nl.RecordAt(i);
      const FidoAddr addr = nl.Addr;
      const std::string name = nl.SysopName;
      (void)nl.ReadNodeLine();
      if (order == kNodeOrderName) {
        (void)nl.FindByName(name, (i & 1) != 0);
      } else {
        (void)nl.FindByAddress(addr);
      }
      fuzz::Guard(steps, 100000);
    }
  }
  (void)nl.FindByName("", true);
  (void)nl.FindByName("Sysop Name", false);
  (void)nl.FindByAddress(FidoAddr{2, 5020, 1, 0});
  nl.Close();
}

uint64_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const uint8_t flags = size ? data[size - 1] : 0;
  const auto parts = fuzz::SplitInput({data, size}, 5);
  const std::string dir = fuzz::ScratchDir() + "/nodelist/";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  fuzz::WriteFile(dir + "NODELIST.001", parts[0]);
  if (!parts[1].empty()) fuzz::WriteFile(dir + "NODELIST.002", parts[1]);
  {
    Nodelist nl(dir, {"NODELIST.*"});
    if (!nl.IndexValid()) __builtin_trap();
    UseIndex(nl);
  }
  // The next start finds the index it compiled fresh: velmora.ncl is not written again.
  const uint64_t ncl = Inode(dir + std::string(kNodeFilesName));
  {
    Nodelist next(dir, {"NODELIST.*"});
    if (!next.IndexValid() || Inode(dir + std::string(kNodeFilesName)) != ncl) __builtin_trap();
  }
  if ((flags & 6) == 0) return 0;
  if (flags & 2) {
    fuzz::WriteFile(dir + std::string(kNodeNamesName), parts[2]);
    fuzz::WriteFile(dir + std::string(kNodeAddrsName), parts[3]);
  }
  if (flags & 4) fuzz::WriteFile(dir + std::string(kNodeFilesName), parts[4]);
  Nodelist again(dir, {"NODELIST.*"});
  UseIndex(again);
  return 0;
}
