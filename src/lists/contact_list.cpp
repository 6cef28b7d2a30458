#include "lists/contact_list.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include "common/event_pump.h"
#include "lists/byte_string_set.h"

namespace sarvex {

struct ContactList::Entry {
  ContactRecord record;
  std::uint64_t serial = 0;  // order of arrival, to tell rows a command found from newer ones
  std::uint64_t pass = 0;    // the last cleaning command that visited the row
  bool drop = false;         // that command's decision
};

namespace {

unsigned char UpperAscii(unsigned char b) { return (b >= 'a' && b <= 'z') ? b - 0x20 : b; }

bool Contains(std::string_view text, std::string_view word) {
  return !word.empty() && text.find(word) != std::string_view::npos;
}

}  // namespace

int LVUsersCompare(const ContactRecord& a, const ContactRecord& b, int column) {
  const std::string& x = a.Field(column);
  const std::string& y = b.Field(column);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = UpperAscii(static_cast<unsigned char>(x[i]));
    const unsigned char cy = UpperAscii(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

ContactList::ContactList() = default;
ContactList::~ContactList() = default;

const ContactRecord& ContactList::At(std::size_t row) const {
  if (row >= rows_.size()) throw std::out_of_range("contact row " + std::to_string(row));
  return rows_[row]->record;
}

std::vector<ContactRecord> ContactList::Rows() const {
  std::vector<ContactRecord> rows;
  rows.reserve(rows_.size());
  rows_.ForEach([&rows](const auto& entry) { rows.push_back(entry->record); });
  return rows;
}

std::size_t ContactList::UpperBound(const ContactRecord& record) const {
  return rows_.PartitionPoint([&](const std::unique_ptr<Entry>& e) {
    return LVUsersCompare(record, e->record, sortColumn_) >= 0;
  });
}

std::size_t ContactList::Append(ContactRecord record) {
  auto entry = std::make_unique<Entry>();
  entry->record = std::move(record);
  entry->serial = nextSerial_++;
  std::size_t row = rows_.size();
  const bool sorts = !entry->record.Company.empty();
  if (sorts) {
    if (sortedCount_ != rows_.size()) Sort(true);
    // After every equal row: where a stable sort of the list with the new row
    // last would put it.
    row = UpperBound(entry->record);
  }
  if (observer_) observer_->RowAboutToBeInserted(row);
  rows_.insert(row, std::move(entry));
  if (sorts) ++sortedCount_;
  ++version_;
  if (observer_) observer_->RowInserted(row);
  return row;
}

void ContactList::SortByColumn(int column) {
  if (column < 0 || column >= kColumnCount) return;
  sortColumn_ = column;
  Sort(false);
}

void ContactList::Sort(bool onlyWaiting) {
  if (observer_) observer_->RowsAboutToBeReordered();
  std::vector<std::unique_ptr<Entry>> entries = rows_.TakeAll();
  std::vector<std::size_t> oldRowAt(entries.size());
  std::iota(oldRowAt.begin(), oldRowAt.end(), 0);
  const auto less = [&](std::size_t a, std::size_t b) {
    return LVUsersCompare(entries[a]->record, entries[b]->record, sortColumn_) < 0;
  };
  if (onlyWaiting) {
    // Sorting the waiting rows and merging them into the sorted ones gives what a
    // stable sort of the whole list gives.
    const auto middle = oldRowAt.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    std::stable_sort(middle, oldRowAt.end(), less);
    std::inplace_merge(oldRowAt.begin(), middle, oldRowAt.end(), less);
  } else {
    std::stable_sort(oldRowAt.begin(), oldRowAt.end(), less);
  }
  std::vector<std::unique_ptr<Entry>> sorted;
  sorted.reserve(entries.size());
  std::vector<std::size_t> newRowOf(entries.size());
  for (std::size_t row = 0; row < oldRowAt.size(); ++row) {
    sorted.push_back(std::move(entries[oldRowAt[row]]));
    newRowOf[oldRowAt[row]] = row;
  }
  rows_.Assign(std::move(sorted));
  sortedCount_ = rows_.size();
  ++version_;
  if (observer_) observer_->RowsReordered(newRowOf);
}

bool ContactList::RemoveRow(std::size_t row) {
  if (row >= rows_.size()) return false;
  if (observer_) observer_->RowAboutToBeRemoved(row);
  rows_.erase(row);
  if (row < sortedCount_) --sortedCount_;
  ++version_;
  if (observer_) observer_->RowRemoved(row);
  return true;
}

void ContactList::Clear() {
  if (observer_) observer_->AboutToReset();
  rows_.clear();
  sortedCount_ = 0;
  ++version_;
  if (observer_) observer_->ResetDone();
}

// Visits each row that was there at the start once, in list order, deciding with
// drop(record); events are pumped after each row. If the list changes meanwhile,
// the walk starts again from the top and passes over the rows already visited.
template <class Decide>
std::size_t ContactList::RemoveRowsWhere(Decide drop) {
  if (commandRunning_) return 0;
  commandRunning_ = true;
  struct Finish {
    bool& running;
    ~Finish() { running = false; }
  } finish{commandRunning_};

  const std::uint64_t pass = ++lastPass_;
  const std::uint64_t firstNewSerial = nextSerial_;
  std::vector<Entry*> walk;         // the rows in list order as of seenVersion
  std::vector<std::uint8_t> drops;  // the decisions on walk[i] made since then
  std::uint64_t seenVersion = version_ + 1;
  int walks = 0;
  std::size_t i = 0;
  for (;;) {
    if (version_ != seenVersion) {
      seenVersion = version_;
      walk.clear();
      rows_.ForEach([&walk](const auto& entry) { walk.push_back(entry.get()); });
      drops.assign(walk.size(), 0);
      ++walks;
      i = 0;
    }
    while (i < walk.size() && (walk[i]->serial >= firstNewSerial || walk[i]->pass == pass)) ++i;
    if (i == walk.size()) break;
    // Rows sit in memory in the order they arrived, not in list order.
    if (i + 8 < walk.size()) __builtin_prefetch(walk[i + 8]);
    Entry& entry = *walk[i];
    entry.pass = pass;
    entry.drop = drop(entry.record);
    drops[i++] = entry.drop;
    PumpEvents();
  }
  // Decisions made before the last restart are kept in the rows themselves.
  if (walks > 1) {
    for (std::size_t k = 0; k < walk.size(); ++k) drops[k] = walk[k]->pass == pass && walk[k]->drop;
  }
  return RemoveDropped(drops);
}

std::size_t ContactList::RemoveDropped(const std::vector<std::uint8_t>& drops) {
  const auto count = static_cast<std::size_t>(std::count(drops.begin(), drops.end(), 1));
  if (count == 0) return 0;
  if (observer_) observer_->AboutToReset();
  std::vector<std::unique_ptr<Entry>> entries = rows_.TakeAll();
  std::size_t kept = 0, sortedLeft = 0;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (row == sortedCount_) sortedLeft = kept;
    if (drops[row]) continue;
    if (kept != row) entries[kept] = std::move(entries[row]);
    ++kept;
  }
  if (sortedCount_ == entries.size()) sortedLeft = kept;
  entries.resize(kept);
  rows_.Assign(std::move(entries));
  sortedCount_ = sortedLeft;
  ++version_;
  if (observer_) observer_->ResetDone();
  return count;
}

std::size_t ContactList::RemoveEmptyCompanyNames() {
  return RemoveRowsWhere([](const ContactRecord& r) { return r.Company.size() < 2; });
}

std::size_t ContactList::RemoveTwoByteCompanyNames() {
  return RemoveRowsWhere([](const ContactRecord& r) { return r.Company.size() < 3; });
}

std::size_t ContactList::RemoveEmptyPhones() {
  return RemoveRowsWhere([](const ContactRecord& r) { return r.Phone.size() < 5; });
}

std::size_t ContactList::RemoveSameCompanyNames() {
  ByteStringSet seen(rows_.size());
  return RemoveRowsWhere([&seen](const ContactRecord& r) { return !seen.Insert(r.Company); });
}

std::size_t ContactList::RemoveDuplicateRows() {
  ByteStringSet seen(rows_.size());
  return RemoveRowsWhere([&seen](const ContactRecord& r) { return !seen.Insert(ContactKey(r)); });
}

std::size_t ContactList::FilterRows(const std::string& w1, const std::string& w2,
                                    bool keepMatching) {
  if (w1.empty()) return 0;
  return RemoveRowsWhere([&](const ContactRecord& r) {
    const std::string key = ContactKey(r);
    const bool matches = Contains(key, w1) && (w2.empty() || Contains(key, w2));
    return matches != keepMatching;
  });
}

}  // namespace sarvex
