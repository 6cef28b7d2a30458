#pragma once
// Bytes handed out from large blocks that never move: what is put there stays
// where it is, nothing is copied as the arena grows, and a million small items
// cost a handful of allocations. Small arenas get small blocks; blocks double up
// to 16 MiB. (Blocks of one fixed large size would each be mapped afresh by the
// C library, page faults and all, every time an arena is filled again.) Blocks
// of 1 MiB and more lie in huge pages (huge_pages.h).
// Everything is freed at once.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/huge_pages.h"

namespace sarvex {

class ByteArena {
 public:
  // n bytes, not initialised, with no alignment promised.
  char* Allocate(std::size_t n) {
    if (blocks_.empty() || blockSize_ - used_ < n) {
      blockSize_ = std::max(n, std::clamp<std::size_t>(blockSize_ * 2, kFirstBlock, kLargestBlock));
      blocks_.push_back(NewBlock(blockSize_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += n;
    return at;
  }

  void Clear() {
    blocks_.clear();
    blockSize_ = used_ = 0;
  }

 private:
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = 16 << 20;

  struct Free {
    void operator()(char* block) const { std::free(block); }
  };
  using Block = std::unique_ptr<char[], Free>;

  // A block of at least `size` bytes; blockSize_ becomes its size.
  Block NewBlock(std::size_t size) {
    Block block(AllocateHugePageBlock(size));
    blockSize_ = size;
    return block;
  }

  std::vector<Block> blocks_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
};

}  // namespace sarvex
