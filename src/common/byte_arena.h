#pragma once
// Bytes handed out from large blocks that never move: what is put there stays
// where it is, nothing is copied as the arena grows, and a million small items
// cost a handful of allocations. Small arenas get small blocks; blocks double up
// to 1 MiB. Everything is freed at once.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace sarvex {

class ByteArena {
 public:
  // n bytes, not initialised, with no alignment promised.
  char* Allocate(std::size_t n) {
    if (blocks_.empty() || blockSize_ - used_ < n) {
      blockSize_ = std::max(n, std::clamp<std::size_t>(blockSize_ * 2, kFirstBlock, kLargestBlock));
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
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
  static constexpr std::size_t kLargestBlock = 1 << 20;

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
};

}  // namespace sarvex
