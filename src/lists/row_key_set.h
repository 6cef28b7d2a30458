#pragma once
// Finding rows with equal keys, for one pass of duplicate removal, by the
// hashes of their keys. The keys stay in the rows: a row's key is read again
// only when two hashes agree.
//
// The rows are first put in groups by their hashes' high bits, so that rows
// with equal keys share a group and a group with its set fits in the
// processor's cache: looking rows up in one set for millions of rows would
// wait on the memory at nearly every row.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace sarvex {

// A row of the pass: its key's hash, its number and its place in the list.
struct HashedRow {
  std::uint64_t hash;
  std::uint32_t row;
  std::uint32_t place;
};

// Indices into a group of hashed rows, found by hash. The set holds 8 bytes
// per slot (the index and the hash's high half; its low bits are the slot's
// place).
class RowKeySet {
 public:
  // Empties the set and makes room for `expected` indices, at most half the
  // slots filled; it never grows.
  void Reset(std::size_t expected) {
    std::size_t slots = 64;
    while (slots < expected * 2) slots *= 2;
    slots_.assign(slots, Slot{});
    count_ = 0;
  }

  // Adds the index unless an index with an equal key is in; sameKey(a, b)
  // tells whether indices a and b have equal keys. Returns nullptr when the
  // index was added, else the place of the one with the equal key, which the
  // caller may set to another index with that key.
  template <class SameKey>
  std::uint32_t* Insert(std::uint64_t hash, std::uint32_t index, SameKey sameKey) {
    if ((count_ + 1) * 2 > slots_.size()) throw std::length_error("more rows than expected");
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.index == kEmpty) {
        slot = {Tag(hash), index};
        ++count_;
        return nullptr;
      }
      if (slot.tag == Tag(hash) && sameKey(slot.index, index)) return &slot.index;
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t index = kEmpty;
  };
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Hashed rows in groups by their hashes' high bits; within a group the rows
// are in the order of their numbers.
class HashedRowGroups {
 public:
  // Row n has hashes[n] and places[n]; rows for which skip(n) holds are left out.
  template <class Skip>
  HashedRowGroups(std::span<const std::uint64_t> hashes, std::span<const std::uint32_t> places,
                  Skip skip) {
    // Groups of about kGroupRows rows: the hashes' top bits pick the group,
    // their low bits a row's slot in the group's set.
    int bits = 0;
    while ((hashes.size() >> bits) > kGroupRows) ++bits;
    const auto groupOf = [bits](std::uint64_t hash) {
      return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - bits));
    };
    starts_.assign((std::size_t{1} << bits) + 1, 0);
    for (std::size_t n = 0; n < hashes.size(); ++n) {
      if (!skip(n)) ++starts_[groupOf(hashes[n]) + 1];
    }
    for (std::size_t g = 1; g < starts_.size(); ++g) starts_[g] += starts_[g - 1];
    rows_.resize(starts_.back());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t n = 0; n < hashes.size(); ++n) {
      if (skip(n)) continue;
      rows_[next[groupOf(hashes[n])]++] = {hashes[n], static_cast<std::uint32_t>(n), places[n]};
    }
  }

  std::size_t Count() const { return starts_.size() - 1; }
  std::span<const HashedRow> Group(std::size_t g) const {
    return std::span(rows_).subspan(starts_[g], starts_[g + 1] - starts_[g]);
  }

 private:
  static constexpr std::size_t kGroupRows = 32 * 1024;

  std::vector<HashedRow> rows_;
  std::vector<std::size_t> starts_;
};

}  // namespace sarvex
