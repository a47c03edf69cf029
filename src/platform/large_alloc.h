// LargeBlockAllocator: a standard allocator for big arrays read whole from a file (the
// JAM index of a million messages is 8 MB). Blocks of 2 MB and more are aligned to 2 MB
// and offered to the kernel for huge pages, so filling them costs a few page faults
// instead of one per 4 KB page; smaller ones come from malloc as usual.
#pragma once

#include <cstddef>
#include <new>

namespace velmora {

// Memory for `bytes` bytes, freed with FreeLargeBlock; throws std::bad_alloc.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* p) noexcept;

template <class T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { FreeLargeBlock(p); }
  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

}  // namespace velmora
