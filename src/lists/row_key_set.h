#pragma once
// Row numbers found by the hash of their key, for one pass of duplicate removal.
// The keys stay in the rows: the set holds 8 bytes per slot (the row number and
// the hash's high half; its low bits are the slot's place) and reads two rows'
// keys only when their hashes agree.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sarvex {

class RowKeySet {
 public:
  // Room for `expected` rows, at most half the slots filled; it never grows.
  explicit RowKeySet(std::size_t expected) {
    std::size_t slots = 64;
    while (slots < expected * 2) slots *= 2;
    slots_.assign(slots, Slot{});
  }

  // Asks the memory for the slot where a row with this hash would go.
  void Prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // Adds the row unless a row with an equal key is in; sameKey(a, b) tells
  // whether rows a and b have equal keys. Returns nullptr when the row was
  // added, else the place of the row with the equal key, which the caller may
  // set to another row with that key.
  template <class SameKey>
  std::uint32_t* Insert(std::uint64_t hash, std::uint32_t row, SameKey sameKey) {
    if ((count_ + 1) * 2 > slots_.size()) throw std::length_error("more rows than expected");
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.row == kEmpty) {
        slot = {Tag(hash), row};
        ++count_;
        return nullptr;
      }
      if (slot.tag == Tag(hash) && sameKey(slot.row, row)) return &slot.row;
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t row = kEmpty;
  };
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace sarvex
