#include "lists/contact_list.h"

#include <algorithm>
#include <numeric>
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

unsigned char FoldAsciiLower(unsigned char b) { return (b >= 'a' && b <= 'z') ? b - 0x20 : b; }

bool Contains(std::string_view text, std::string_view word) {
  return !word.empty() && text.find(word) != std::string_view::npos;
}

}  // namespace

int LVUsersCompare(const ContactRecord& a, const ContactRecord& b, int column) {
  const std::string& x = a.Field(column);
  const std::string& y = b.Field(column);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = FoldAsciiLower(static_cast<unsigned char>(x[i]));
    const unsigned char cy = FoldAsciiLower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

ContactList::ContactList() = default;
ContactList::~ContactList() = default;

const ContactRecord& ContactList::At(std::size_t row) const { return rows_.at(row)->record; }

std::vector<ContactRecord> ContactList::Rows() const {
  std::vector<ContactRecord> rows;
  rows.reserve(rows_.size());
  for (const auto& entry : rows_) rows.push_back(entry->record);
  return rows;
}

bool ContactList::Less(std::size_t a, std::size_t b) const {
  return LVUsersCompare(rows_[a]->record, rows_[b]->record, sortColumn_) < 0;
}

std::size_t ContactList::Append(ContactRecord record) {
  auto entry = std::make_unique<Entry>();
  entry->record = std::move(record);
  entry->serial = nextSerial_++;
  std::size_t row = rows_.size();
  const bool sorts = !entry->record.Company.empty();
  if (sorts) {
    MergeWaitingRows();
    // After every equal row: where a stable sort of the list with the new row
    // last would put it.
    const auto at = std::upper_bound(
        rows_.begin(), rows_.end(), entry, [this](const auto& a, const auto& b) {
          return LVUsersCompare(a->record, b->record, sortColumn_) < 0;
        });
    row = static_cast<std::size_t>(at - rows_.begin());
  }
  if (observer_) observer_->RowAboutToBeInserted(row);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), std::move(entry));
  if (sorts) ++sortedCount_;
  ++version_;
  if (observer_) observer_->RowInserted(row);
  return row;
}

void ContactList::MergeWaitingRows() {
  if (sortedCount_ == rows_.size()) return;
  std::vector<std::size_t> oldRowAt(rows_.size());
  std::iota(oldRowAt.begin(), oldRowAt.end(), 0);
  const auto less = [this](std::size_t a, std::size_t b) { return Less(a, b); };
  const auto middle = oldRowAt.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
  // The sorted rows stay sorted, so sorting the waiting ones and merging gives
  // what a stable sort of the whole list gives.
  std::stable_sort(middle, oldRowAt.end(), less);
  std::inplace_merge(oldRowAt.begin(), middle, oldRowAt.end(), less);
  ApplyOrder(oldRowAt);
}

void ContactList::SortByColumn(int column) {
  if (column < 0 || column >= kColumnCount) return;
  sortColumn_ = column;
  std::vector<std::size_t> oldRowAt(rows_.size());
  std::iota(oldRowAt.begin(), oldRowAt.end(), 0);
  std::stable_sort(oldRowAt.begin(), oldRowAt.end(),
                   [this](std::size_t a, std::size_t b) { return Less(a, b); });
  ApplyOrder(oldRowAt);
}

void ContactList::ApplyOrder(const std::vector<std::size_t>& oldRowAt) {
  if (observer_) observer_->RowsAboutToBeReordered();
  std::vector<std::unique_ptr<Entry>> reordered;
  reordered.reserve(rows_.size());
  std::vector<std::size_t> newRowOf(rows_.size());
  for (std::size_t row = 0; row < oldRowAt.size(); ++row) {
    reordered.push_back(std::move(rows_[oldRowAt[row]]));
    newRowOf[oldRowAt[row]] = row;
  }
  rows_ = std::move(reordered);
  sortedCount_ = rows_.size();
  ++version_;
  if (observer_) observer_->RowsReordered(newRowOf);
}

bool ContactList::RemoveRow(std::size_t row) {
  if (row >= rows_.size()) return false;
  if (observer_) observer_->RowAboutToBeRemoved(row);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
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
  std::uint64_t seenVersion = version_;
  std::size_t i = 0;
  for (;;) {
    if (version_ != seenVersion) {
      seenVersion = version_;
      i = 0;
    }
    while (i < rows_.size() && (rows_[i]->serial >= firstNewSerial || rows_[i]->pass == pass)) ++i;
    if (i == rows_.size()) break;
    Entry& entry = *rows_[i++];
    entry.pass = pass;
    entry.drop = drop(entry.record);
    PumpEvents();
  }
  return RemoveMarked(pass);
}

std::size_t ContactList::RemoveMarked(std::uint64_t pass) {
  const auto marked = [pass](const std::unique_ptr<Entry>& e) { return e->pass == pass && e->drop; };
  const auto count = static_cast<std::size_t>(std::count_if(rows_.begin(), rows_.end(), marked));
  if (count == 0) return 0;
  if (observer_) observer_->AboutToReset();
  std::size_t sortedLeft = 0;
  for (std::size_t row = 0; row < sortedCount_; ++row) sortedLeft += !marked(rows_[row]);
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), marked), rows_.end());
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
  ByteStringSet seen;
  return RemoveRowsWhere([&seen](const ContactRecord& r) { return !seen.Insert(r.Company); });
}

std::size_t ContactList::RemoveDuplicateRows() {
  ByteStringSet seen;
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
