/*
 * Stores each distinct string's bytes once, appended to one buffer, and finds them by linear
 * probing in a power-of-two slot table whose slots hold hash, offset and length. Insert doubles
 * the table before it would pass half full. Grow re-places the slots using their stored hashes,
 * without rehashing or moving any bytes.
 */
#include "lists/byte_string_set.h"

#include <functional>

namespace sarvex {

ByteStringSet::ByteStringSet(std::size_t expected) {
  std::size_t slots = 64;
  while (slots < expected * 2) slots *= 2;
  Grow(slots);
}

bool ByteStringSet::Insert(std::string_view text) {
  // Keeping the table at most half full means the probe loop always reaches an empty slot.
  if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.size() * 2);
  const std::size_t hash = std::hash<std::string_view>{}(text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.offset == kEmpty) {
      slot = {hash, bytes_.size(), text.size()};
      bytes_.append(text);
      ++count_;
      return true;
    }
    // Comparing stored hashes first skips most byte comparisons.
    if (slot.hash == hash && std::string_view(bytes_).substr(slot.offset, slot.size) == text)
      return false;
  }
}

void ByteStringSet::Grow(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.offset == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].offset != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace sarvex
