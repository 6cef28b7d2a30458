#include "lists/contact_list.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "common/event_pump.h"
#include "lists/row_key_set.h"

namespace sarvex {
namespace {

unsigned char UpperAscii(unsigned char b) { return (b >= 'a' && b <= 'z') ? b - 0x20 : b; }

int CompareFolded(std::string_view x, std::string_view y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = UpperAscii(static_cast<unsigned char>(x[i]));
    const unsigned char cy = UpperAscii(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// 8 bytes of the value from `from` on, folded, zero-padded, the first byte
// highest: where two such numbers differ they order their values as
// CompareFolded does.
std::uint64_t FoldedBytes(std::string_view value, std::size_t from) {
  std::uint64_t bytes = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    bytes =
        (bytes << 8) | (i < value.size() ? UpperAscii(static_cast<unsigned char>(value[i])) : 0);
  }
  return bytes;
}

bool Contains(std::string_view text, std::string_view word) {
  return !word.empty() && text.find(word) != std::string_view::npos;
}

}  // namespace

int CompareContactRows(const ContactRecord& a, const ContactRecord& b, int column) {
  return CompareFolded(a.Field(column), b.Field(column));
}

ContactList::ContactList() = default;
ContactList::~ContactList() = default;

ContactRecord ContactList::At(std::size_t row) const {
  if (row >= rows_.size()) throw std::out_of_range("contact row " + std::to_string(row));
  return store_.Record(rows_[row].id);
}

std::string_view ContactList::Field(std::size_t row, int column) const {
  if (row >= rows_.size() || column < 0 || column >= kColumnCount) {
    throw std::out_of_range("contact cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return store_.Field(rows_[row].id, column);
}

std::vector<ContactRecord> ContactList::Rows() const {
  std::vector<ContactRecord> rows;
  rows.reserve(rows_.size());
  rows_.ForEach([&](const Slot& slot) { rows.push_back(store_.Record(slot.id)); });
  return rows;
}

const HarvestSource* ContactList::SourceOf(std::size_t row) const {
  if (row >= rows_.size()) throw std::out_of_range("contact row " + std::to_string(row));
  const std::uint32_t source = origins_[rows_[row].id].source;
  return source == kNoSource ? nullptr : &sources_[source];
}

ContactList::Slot ContactList::SlotOf(Id id) const {
  const std::string_view value = store_.Field(id, sortColumn_);  // shorter than 4 GiB
  Slot slot{{}, static_cast<std::uint32_t>(value.size()), id};
  for (std::size_t k = 0; k < kFoldedWords; ++k) slot.folded[k] = FoldedBytes(value, 8 * k);
  return slot;
}

int ContactList::CompareSlots(const Slot& a, const Slot& b) const {
  for (std::size_t k = 0; k < kFoldedWords; ++k) {
    if (a.folded[k] != b.folded[k]) return a.folded[k] < b.folded[k] ? -1 : 1;
  }
  // Two values that fit in their folded bytes: the shorter is a prefix of the other.
  if (a.length <= kFoldedBytes && b.length <= kFoldedBytes)
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
  const auto rest = [&](const Slot& s) {
    const std::string_view value = store_.Field(s.id, sortColumn_);
    return value.substr(std::min(kFoldedBytes, value.size()));
  };
  return CompareFolded(rest(a), rest(b));
}

std::size_t ContactList::UpperBound(const Slot& slot) const {
  return rows_.PartitionPoint([&](const Slot& s) { return CompareSlots(slot, s) >= 0; });
}

std::size_t ContactList::Append(ContactRecord record, const HarvestSource* source) {
  const Id id = store_.Add(record);
  visits_.emplace_back();
  std::uint32_t sourceIndex = kNoSource;
  bool newSource = false;
  if (source) {
    // Rows come page by page: a page's rows share the entry of its first.
    newSource = sources_.empty() || !(sources_.back() == *source);
    if (newSource) sources_.push_back(*source);
    sourceIndex = static_cast<std::uint32_t>(sources_.size() - 1);
  }
  const std::uint64_t key = nextRowKey_++;
  origins_.push_back({key, sourceIndex});
  if (journal_) journal_->RowAdded(key, record, source, newSource);
  const Slot slot = SlotOf(id);
  std::size_t row = rows_.size();
  const bool sorts = !record.Company.empty();
  if (sorts) {
    if (sortedCount_ != rows_.size()) Sort(true);
    // After every equal row: where a stable sort of the list with the new row
    // last would put it.
    row = UpperBound(slot);
  }
  if (observer_) observer_->RowAboutToBeInserted(row);
  rows_.insert(row, slot);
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
  struct Placed {
    Slot slot;
    std::size_t oldRow;
  };
  std::vector<Placed> placed;
  placed.reserve(rows_.size());
  // The slots follow the sort column, which may have changed.
  rows_.ForEach([&](const Slot& s) { placed.push_back({SlotOf(s.id), placed.size()}); });
  const auto less = [this](const Placed& a, const Placed& b) {
    return CompareSlots(a.slot, b.slot) < 0;
  };
  if (onlyWaiting) {
    // Sorting the waiting rows and merging them into the sorted ones gives what a
    // stable sort of the whole list gives.
    const auto middle = placed.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    std::stable_sort(middle, placed.end(), less);
    std::inplace_merge(placed.begin(), middle, placed.end(), less);
  } else {
    std::stable_sort(placed.begin(), placed.end(), less);
  }
  std::vector<Slot> sorted;
  sorted.reserve(placed.size());
  std::vector<std::size_t> newRowOf(placed.size());
  for (std::size_t row = 0; row < placed.size(); ++row) {
    sorted.push_back(placed[row].slot);
    newRowOf[placed[row].oldRow] = row;
  }
  rows_.Assign(std::move(sorted));
  sortedCount_ = rows_.size();
  ++version_;
  if (observer_) observer_->RowsReordered(newRowOf);
}

bool ContactList::RemoveRow(std::size_t row) {
  if (row >= rows_.size()) return false;
  if (observer_) observer_->RowAboutToBeRemoved(row);
  if (journal_) journal_->RowsRemoved({origins_[rows_[row].id].key});
  store_.Release(rows_[row].id);
  rows_.erase(row);
  if (row < sortedCount_) --sortedCount_;
  ++version_;
  if (observer_) observer_->RowRemoved(row);
  return true;
}

void ContactList::Clear() {
  if (observer_) observer_->AboutToReset();
  rows_.clear();
  serialBase_ += store_.Count();
  store_.Clear();
  visits_.clear();
  origins_.clear();
  sources_.clear();
  sortedCount_ = 0;
  ++version_;
  if (journal_) journal_->Cleared();
  if (observer_) observer_->ResetDone();
}

// Visits each row that was there at the start once, in list order, deciding with
// drop(row number); events are pumped after each row. If the list changes meanwhile,
// the walk starts again from the top and passes over the rows already visited.
// The first walk, which visits every row and is usually the only one, keeps its
// decisions in list order; they are put beside the rows (visits_, which lie in
// the order the rows arrived) only when a second walk needs them. Decisions made
// beforehand in list order (decidedInListOrder) are read there in order rather
// than asked of drop row by row.
template <class Decide>
std::size_t ContactList::RemoveRowsWhere(Decide drop,
                                         const std::vector<std::uint8_t>* decidedInListOrder) {
  if (commandRunning_) return 0;
  commandRunning_ = true;
  struct Finish {
    bool& running;
    ~Finish() { running = false; }
  } finish{commandRunning_};

  const std::uint32_t pass = ++lastPass_;
  const std::uint64_t firstNewSerial = Serial(static_cast<Id>(store_.Count()));
  std::vector<Id> walk;             // the rows in list order as of seenVersion
  std::vector<std::uint8_t> drops;  // the decisions on walk[i] made since then
  std::uint64_t seenVersion = version_ + 1;
  int walks = 0;
  std::size_t i = 0;
  for (;;) {
    if (version_ != seenVersion) {
      if (walks == 1) {
        for (std::size_t k = 0; k < i; ++k) visits_[walk[k]] = {pass, drops[k] != 0};
      }
      seenVersion = version_;
      walk.clear();
      walk.reserve(rows_.size());
      rows_.ForEach([&walk](const Slot& slot) { walk.push_back(slot.id); });
      drops.assign(walk.size(), 0);
      ++walks;
      i = 0;
    }
    if (walks == 1) {
      // Every row of the first walk was there at the start, none visited yet.
      if (i == walk.size()) break;
      drops[i] = decidedInListOrder ? (*decidedInListOrder)[i] : drop(walk[i]);
      ++i;
      PumpEvents();
      continue;
    }
    while (i < walk.size() &&
           (Serial(walk[i]) >= firstNewSerial || visits_[walk[i]].pass == pass)) {
      ++i;
    }
    if (i == walk.size()) break;
    // Rows sit in memory in the order they arrived, not in list order.
    if (i + 8 < walk.size()) __builtin_prefetch(&visits_[walk[i + 8]]);
    Visit& visit = visits_[walk[i]];
    visit.pass = pass;
    visit.drop = drop(walk[i]);
    drops[i++] = visit.drop;
    PumpEvents();
  }
  // Decisions made before the last restart are kept per row.
  if (walks > 1) {
    for (std::size_t k = 0; k < walk.size(); ++k) {
      drops[k] = visits_[walk[k]].pass == pass && visits_[walk[k]].drop;
    }
  }
  return RemoveDropped(drops);
}

std::size_t ContactList::RemoveDropped(const std::vector<std::uint8_t>& drops) {
  const auto count = static_cast<std::size_t>(std::count(drops.begin(), drops.end(), 1));
  if (count == 0) return 0;
  if (observer_) observer_->AboutToReset();
  std::vector<std::uint64_t> droppedKeys;
  if (journal_) droppedKeys.reserve(count);
  std::vector<std::uint8_t> gone(store_.Count(), 0);
  std::size_t row = 0, sortedLeft = 0;
  rows_.EraseIf([&](const Slot& slot) {
    const bool dropped = drops[row] != 0;
    if (row < sortedCount_ && !dropped) ++sortedLeft;
    ++row;
    if (dropped) {
      gone[slot.id] = 1;
      if (journal_) droppedKeys.push_back(origins_[slot.id].key);
    }
    return dropped;
  });
  // In the order the rows sit in memory, not in list order.
  for (Id id = 0; id < gone.size(); ++id) {
    if (gone[id]) store_.Release(id);
  }
  if (journal_) journal_->RowsRemoved(droppedKeys);
  sortedCount_ = sortedLeft;
  if (store_.MostlyWaste()) MoveRowsTogether();
  ++version_;
  if (observer_) observer_->ResetDone();
  return count;
}

void ContactList::MoveRowsTogether() {
  const std::size_t numbers = store_.Count();
  const std::vector<Id> newIdOf = store_.Compact();
  std::vector<Slot> slots = rows_.TakeAll();
  for (Slot& slot : slots) slot = SlotOf(newIdOf[slot.id]);
  rows_.Assign(std::move(slots));
  visits_.assign(store_.Count(), Visit{});
  HugePageVector<Origin> origins(store_.Count());
  for (std::size_t old = 0; old < newIdOf.size(); ++old) {
    if (newIdOf[old] != ContactRowStore::kGone) origins[newIdOf[old]] = origins_[old];
  }
  origins_ = std::move(origins);
  serialBase_ += numbers - store_.Count();  // rows added later still come after
}

std::size_t ContactList::RemoveEmptyCompanyNames() {
  return RemoveRowsWhere([this](Id id) { return store_.Field(id, 0).size() < 2; });
}

std::size_t ContactList::RemoveTwoByteCompanyNames() {
  return RemoveRowsWhere([this](Id id) { return store_.Field(id, 0).size() < 3; });
}

std::size_t ContactList::RemoveEmptyPhones() {
  return RemoveRowsWhere([this](Id id) { return store_.Field(id, 2).size() < 5; });
}

// Decides first, in the order the rows sit in memory, which rows go: of the
// rows with one key, all but the one highest in the list. Rows are then read
// in order, and a row's key is read out of order only when two hashes agree.
// The decisions take no events: they are made on the list as it is, and kept by
// the rows' places in it. The walk in list order then deletes what was decided,
// pumping events as the other commands do.
template <class KeyOf>
std::size_t ContactList::RemoveRepeatedKeys(KeyOf keyOf) {
  if (commandRunning_) return 0;  // as RemoveRowsWhere would, before the work
  const std::size_t numbers = store_.Count();
  std::vector<std::uint32_t> place(numbers);
  std::uint32_t next = 0;
  rows_.ForEach([&](const Slot& slot) { place[slot.id] = next++; });
  std::vector<std::uint64_t> hashes(numbers);
  std::string a, b;
  for (Id id = 0; id < numbers; ++id) {
    if (!store_.Released(id)) hashes[id] = std::hash<std::string_view>{}(keyOf(id, a));
  }
  // Rows whose hashes agree are first taken for rows with equal keys, which
  // they nearly always are, and the pairs are checked afterwards all together,
  // each pair's rows asked of the memory well before they are compared. Should
  // a pair differ, the decisions are made again, comparing keys as they go.
  const auto decide = [&](auto sameKey, std::vector<RowPair>* matched) {
    RowKeySet firsts(rows_.size());
    std::vector<std::uint8_t> dropAt(rows_.size(), 0);
    constexpr Id kAhead = 16;
    for (Id id = 0; id < numbers; ++id) {
      if (id + kAhead < numbers) firsts.Prefetch(hashes[id + kAhead]);
      if (store_.Released(id)) continue;
      if (std::uint32_t* first = firsts.Insert(hashes[id], id, sameKey)) {
        if (matched) matched->push_back({*first, id});
        // The row higher in the list stays.
        const std::uint32_t here = place[id], there = place[*first];
        if (here < there) {
          dropAt[there] = 1;
          *first = id;
        } else {
          dropAt[here] = 1;
        }
      }
    }
    return dropAt;
  };
  std::vector<RowPair> matched;
  std::vector<std::uint8_t> dropAt = decide([](Id, Id) { return true; }, &matched);
  if (!AllKeysEqual(matched, keyOf)) {
    dropAt = decide([&](Id x, Id y) { return keyOf(x, a) == keyOf(y, b); }, nullptr);
  }
  return RemoveRowsWhere([&](Id id) { return dropAt[place[id]] != 0; }, &dropAt);
}

template <class KeyOf>
bool ContactList::AllKeysEqual(const std::vector<RowPair>& pairs, KeyOf keyOf) const {
  // Where a row is, then the row itself: each asked for before it is needed.
  constexpr std::size_t kPlacesAhead = 16, kRowsAhead = 8;
  std::string a, b;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (k + kPlacesAhead < pairs.size()) {
      store_.PrefetchPlace(pairs[k + kPlacesAhead].first);
      store_.PrefetchPlace(pairs[k + kPlacesAhead].second);
    }
    if (k + kRowsAhead < pairs.size()) {
      store_.PrefetchRow(pairs[k + kRowsAhead].first);
      store_.PrefetchRow(pairs[k + kRowsAhead].second);
    }
    if (keyOf(pairs[k].first, a) != keyOf(pairs[k].second, b)) return false;
  }
  return true;
}

std::size_t ContactList::RemoveSameCompanyNames() {
  return RemoveRepeatedKeys([this](Id id, std::string&) { return store_.Field(id, 0); });
}

std::string_view ContactList::KeyInto(Id id, std::string& key) const {
  key.clear();
  // Key fields that follow each other lie one after another in the row: one
  // piece for each run of them.
  for (std::size_t k = 0; k < kContactKeyFields.size();) {
    std::size_t end = k + 1;
    while (end < kContactKeyFields.size() && kContactKeyFields[end] == kContactKeyFields[end - 1] + 1)
      ++end;
    key += store_.Fields(id, kContactKeyFields[k], kContactKeyFields[end - 1]);
    k = end;
  }
  return key;
}

std::size_t ContactList::RemoveDuplicateRows() {
  return RemoveRepeatedKeys([this](Id id, std::string& key) { return KeyInto(id, key); });
}

std::size_t ContactList::FilterRows(const std::string& w1, const std::string& w2,
                                    bool keepMatching) {
  if (w1.empty()) return 0;
  std::string key;
  return RemoveRowsWhere([&](Id id) {
    KeyInto(id, key);
    const bool matches = Contains(key, w1) && (w2.empty() || Contains(key, w2));
    return matches != keepMatching;
  });
}

}  // namespace sarvex
