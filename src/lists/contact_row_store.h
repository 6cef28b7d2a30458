#pragma once
// The contact list's rows, stored compactly: each row's ten fields one after
// another in large blocks of bytes, behind the ends of its fields, and found by
// the row's number. Numbers count up in the order rows are added. A million rows
// of short fields take a fifth of what ten strings per row took, and adding a
// row allocates nothing but now and then a block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_arena.h"
#include "common/huge_pages.h"
#include "contacts/contact_record.h"

namespace sarvex {

class ContactRowStore {
 public:
  using Id = std::uint32_t;
  static constexpr Id kGone = UINT32_MAX;

  // Stores a copy of the record; throws std::length_error past 4 billion rows.
  Id Add(const ContactRecord& record);
  // Field `column` (0..9) of a row, released or not. Inline: the list's
  // commands read millions of fields.
  std::string_view Field(Id id, int column) const { return Fields(id, column, column); }
  // Fields first..last (first <= last) of a row, which lie one after another.
  std::string_view Fields(Id id, int first, int last) const {
    const char* row = rows_[id];
    const std::uint32_t begin = first == 0 ? 0 : EndAt(row, first - 1);
    return std::string_view(row + kHeader + begin, EndAt(row, last) - begin);
  }
  ContactRecord Record(Id id) const;
  // Ask the memory for where a row is, and (once that is in) for the row's
  // first bytes: for passes that read rows out of order.
  void PrefetchPlace(Id id) const { __builtin_prefetch(&rows_[id]); }
  void PrefetchRow(Id id) const {
    for (std::size_t at = 0; at < kPrefetchedBytes; at += 64) __builtin_prefetch(rows_[id] + at);
  }
  // Numbers handed out, released rows included.
  std::size_t Count() const { return rows_.size(); }

  // The row is gone from the list: its bytes are wasted, and still readable,
  // until Compact or Clear.
  void Release(Id id);
  bool Released(Id id) const { return released_[id]; }
  // Worth compacting: more bytes are wasted than held.
  bool MostlyWaste() const { return wastedBytes_ > heldBytes_; }
  // Moves the rows not released together and renumbers them in order; returns
  // each old number's new one (kGone for released rows).
  std::vector<Id> Compact();
  void Clear();

  // Where field `column` of the row at `row` ends, counted from its first field.
  static std::uint32_t EndAt(const char* row, int column) {
    std::uint32_t end;
    std::memcpy(&end, row + column * sizeof end, sizeof end);
    return end;
  }

 private:
  static constexpr std::size_t kHeader = ContactRecord::kFieldCount * sizeof(std::uint32_t);
  // The field ends and the fields of a row of usual length.
  static constexpr std::size_t kPrefetchedBytes = 192;

  ByteArena bytes_;
  HugePageVector<const char*> rows_;  // per number: the row's field ends, then its bytes
  std::vector<bool> released_;
  std::size_t heldBytes_ = 0;
  std::size_t wastedBytes_ = 0;
};

}  // namespace sarvex
