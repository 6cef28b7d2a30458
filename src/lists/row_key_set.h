#pragma once
// Row numbers found by the hash of their key, for one pass of duplicate removal.
// The keys stay in the rows: the set holds 16 bytes per row and reads two rows'
// keys only when their hashes agree.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sarvex {

class RowKeySet {
 public:
  // Room for `expected` rows without growing.
  explicit RowKeySet(std::size_t expected) {
    std::size_t slots = 64;
    while (slots < expected * 2) slots *= 2;
    slots_.assign(slots, Slot{});
  }

  // Adds the row unless a row with an equal key is in; sameKey(a, b) tells
  // whether rows a and b have equal keys. False when one was there already.
  template <class SameKey>
  bool Insert(std::uint64_t hash, std::uint32_t row, SameKey sameKey) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.row == kEmpty) {
        slot = {hash, row};
        ++count_;
        return true;
      }
      if (slot.hash == hash && sameKey(slot.row, row)) return false;
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t row = kEmpty;
  };

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.row == kEmpty) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].row != kEmpty) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace sarvex
