#pragma once
// A set of byte strings for one pass of duplicate removal: the strings are copied
// into one buffer and found through an open-addressing table, so a million keys
// cost a handful of allocations instead of a million.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

class ByteStringSet {
 public:
  // Room for `expected` strings without growing.
  explicit ByteStringSet(std::size_t expected = 0);

  // Adds `text`; false when an equal string was there already.
  bool Insert(std::string_view text);
  std::size_t Size() const { return count_; }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = kEmpty;
    std::size_t size = 0;
  };
  static constexpr std::size_t kEmpty = SIZE_MAX;

  void Grow(std::size_t slots);

  std::vector<Slot> slots_;
  std::string bytes_;
  std::size_t count_ = 0;
};

}  // namespace sarvex
