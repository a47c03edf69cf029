// Large blocks offered for huge pages (see large_alloc.h).
#include "platform/large_alloc.h"

#include <sys/mman.h>

#include <cstdlib>

namespace velmora {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  void* p = nullptr;
  if (bytes >= kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded >= bytes) p = std::aligned_alloc(kHugePage, rounded);
    // Only a hint: where the kernel keeps no huge pages the block works as any other.
    if (p) (void)madvise(p, rounded, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes ? bytes : 1);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeLargeBlock(void* p) noexcept { std::free(p); }

}  // namespace velmora
