/*
 * Packs each contact record into one arena allocation: a header of 32-bit running field ends, one
 * per field, followed by the field bytes. rows_ holds each row's start and released_ marks the
 * rows dropped from the list. Add builds the header and copies the fields in. Release only moves
 * the row's size from held to wasted bytes. Compact copies the unreleased rows into a fresh arena
 * and returns the map from old numbers to new ones.
 */
#include "lists/contact_row_store.h"

#include <cstring>
#include <stdexcept>

namespace sarvex {
namespace {

// A row's size is the header plus the end of its last field, which is the length of all its fields
// together. For example, fields of 3, 0 and 5 bytes have ends 3, 3 and 8, so the row takes kHeader
// + 8 bytes.
std::size_t RowBytes(const char* row, std::size_t header) {
  return header + ContactRowStore::EndAt(row, ContactRecord::kFieldCount - 1);
}

}  // namespace

ContactRowStore::Id ContactRowStore::Add(const ContactRecord& record) {
  // Numbers stop one below kGone, because Compact uses kGone to mark released rows.
  if (rows_.size() >= kGone) throw std::length_error("too many contact rows");
  std::uint32_t ends[ContactRecord::kFieldCount];
  std::size_t total = 0;
  for (int c = 0; c < ContactRecord::kFieldCount; ++c) {
    total += record.Field(c).size();
    // The check runs after each field, so an oversized row throws before anything is allocated.
    if (total > UINT32_MAX) throw std::length_error("contact row too long");
    ends[c] = static_cast<std::uint32_t>(total);
  }
  char* row = bytes_.Allocate(kHeader + total);
  // The ends are copied byte for byte, and EndAt reads them back with memcpy, so a row start needs
  // no alignment.
  std::memcpy(row, ends, kHeader);
  char* bytes = row + kHeader;
  for (int c = 0; c < ContactRecord::kFieldCount; ++c) {
    const std::string& field = record.Field(c);
    std::memcpy(bytes, field.data(), field.size());
    bytes += field.size();
  }
  rows_.push_back(row);
  released_.push_back(false);
  heldBytes_ += kHeader + total;
  // A row's number is its position in rows_.
  return static_cast<Id>(rows_.size() - 1);
}

ContactRecord ContactRowStore::Record(Id id) const {
  ContactRecord record;
  for (int c = 0; c < ContactRecord::kFieldCount; ++c) record.Field(c) = Field(id, c);
  return record;
}

void ContactRowStore::Release(Id id) {
  const std::size_t bytes = RowBytes(rows_[id], kHeader);
  heldBytes_ -= bytes;
  wastedBytes_ += bytes;
  released_[id] = true;
}

std::vector<ContactRowStore::Id> ContactRowStore::Compact() {
  // The old arena is moved out so its rows stay readable while they are copied; it is freed only
  // on return.
  ByteArena oldBytes = std::move(bytes_);
  const HugePageVector<const char*> oldRows = std::move(rows_);
  const std::vector<bool> oldReleased = std::move(released_);
  Clear();
  // Released rows keep kGone, and kept rows are numbered in their old order. With rows 0 to 3 and
  // row 1 released, the map is 0, kGone, 1, 2.
  std::vector<Id> newIdOf(oldRows.size(), kGone);
  for (std::size_t id = 0; id < oldRows.size(); ++id) {
    if (oldReleased[id]) continue;
    const std::size_t bytes = RowBytes(oldRows[id], kHeader);
    char* row = bytes_.Allocate(bytes);
    std::memcpy(row, oldRows[id], bytes);
    newIdOf[id] = static_cast<Id>(rows_.size());
    rows_.push_back(row);
    released_.push_back(false);
    heldBytes_ += bytes;
  }
  return newIdOf;
}

void ContactRowStore::Clear() {
  bytes_.Clear();
  rows_.clear();
  released_.clear();
  heldBytes_ = wastedBytes_ = 0;
}

}  // namespace sarvex
