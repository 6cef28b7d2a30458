#pragma once
// Memory for large arrays: blocks of 1 MiB and more ask the kernel for huge
// pages. An array of hundreds of megabytes read or written out of order then
// misses the processor's address cache once per 2 MiB, not once per 4 KiB, and
// filling it costs hundreds of page faults rather than tens of thousands.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace sarvex {

inline constexpr std::size_t kHugePage = 2 << 20;

// Blocks from half a huge page up lie in huge pages: a block of 1 MiB takes
// 2 MiB, and fills with one page fault instead of 256.
inline constexpr std::size_t kHugePageFrom = kHugePage / 2;

// At least `size` bytes (rounded up to whole huge pages when huge pages are
// asked for; `size` becomes the rounded size), freed with std::free. Throws
// std::bad_alloc.
inline char* AllocateHugePageBlock(std::size_t& size) {
  char* block;
  if (size < kHugePageFrom) {
    block = static_cast<char*>(std::malloc(size));
  } else {
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    block = static_cast<char*>(std::aligned_alloc(kHugePage, size));
    if (block) ::madvise(block, size, MADV_HUGEPAGE);
  }
  if (!block) throw std::bad_alloc();
  return block;
}

template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    std::size_t size = n * sizeof(T);
    return reinterpret_cast<T*>(AllocateHugePageBlock(size));
  }
  void deallocate(T* p, std::size_t) { std::free(p); }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

// A vector whose large buffers lie in huge pages.
template <class T>
using HugePageVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace sarvex
