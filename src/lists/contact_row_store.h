#pragma once
// The contact list's rows, stored compactly: each row's ten fields one after
// another in large blocks of bytes, behind the ends of its fields, and found by
// the row's number. Numbers count up in the order rows are added. A million rows
// of short fields take a fifth of what ten strings per row took, and adding a
// row allocates nothing but now and then a block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_arena.h"
#include "contacts/contact_record.h"

namespace sarvex {

class ContactRowStore {
 public:
  using Id = std::uint32_t;
  static constexpr Id kGone = UINT32_MAX;

  // Stores a copy of the record; throws std::length_error past 4 billion rows.
  Id Add(const ContactRecord& record);
  // Field `column` (0..9) of a row, released or not.
  std::string_view Field(Id id, int column) const;
  ContactRecord Record(Id id) const;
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

 private:
  static constexpr std::size_t kHeader = ContactRecord::kFieldCount * sizeof(std::uint32_t);

  ByteArena bytes_;
  std::vector<const char*> rows_;  // per number: the row's field ends, then its bytes
  std::vector<bool> released_;
  std::size_t heldBytes_ = 0;
  std::size_t wastedBytes_ = 0;
};

}  // namespace sarvex
