#pragma once
// The contact list: harvested ContactRecord rows in display order, kept sorted
// ascending by one column, with the commands that delete, clean, de-duplicate
// and filter rows.
//
// The rows are stored compactly (contact_row_store.h); the list order is a
// sequence of row numbers, each beside the first bytes of its sort value, so
// that placing a row seldom reads another row.
//
// A window shows it through a ContactListObserver, whose calls map one to one on
// the begin/end notifications of a Qt table model.
//
// The cleaning commands pump events after every row. Meanwhile rows may be
// appended (harvesting goes on), deleted one at a time, re-sorted or cleared:
// the command visits every row that was there when it started at most once,
// lets rows appended since then alone, and deletes what it decided to delete in
// one step at its end. A cleaning command started while another one runs does
// nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/huge_pages.h"
#include "contacts/contact_record.h"
#include "contacts/harvest_source.h"
#include "lists/chunked_sequence.h"
#include "lists/contact_row_store.h"

namespace sarvex {

// The list's row order on one column (0 = company name ... 9): bytes compared with
// a-z folded to A-Z and no locale, a value that is a prefix of the other first.
// Negative, zero or positive.
int CompareContactRows(const ContactRecord& a, const ContactRecord& b, int column);

// Told of every change, before and after it. Its calls must not change the list.
class ContactListObserver {
 public:
  virtual ~ContactListObserver() = default;
  virtual void RowAboutToBeInserted(std::size_t /*row*/) {}
  virtual void RowInserted(std::size_t /*row*/) {}
  virtual void RowAboutToBeRemoved(std::size_t /*row*/) {}
  virtual void RowRemoved(std::size_t /*row*/) {}
  // The same rows in another order: newRowOf[old] is where the row at `old` went.
  virtual void RowsAboutToBeReordered() {}
  virtual void RowsReordered(const std::vector<std::size_t>& /*newRowOf*/) {}
  // Anything else (clearing, the cleaning commands): every row may be different.
  virtual void AboutToReset() {}
  virtual void ResetDone() {}
};

// Told of every row that comes and goes, by a number that stays the row's for the
// list's life, so that a copy of the list kept elsewhere (the journal) follows
// what the user sees. Its calls must not change the list.
class ContactListJournal {
 public:
  virtual ~ContactListJournal() = default;
  // `source` is the row's source or nullptr. Rows of one page share their
  // source: `newSource` says this is the first row of its source.
  virtual void RowAdded(std::uint64_t rowKey, const ContactRecord& record,
                        const HarvestSource* source, bool newSource) = 0;
  virtual void RowsRemoved(const std::vector<std::uint64_t>& rowKeys) = 0;
  virtual void Cleared() = 0;
};

class ContactList {
 public:
  static constexpr int kColumnCount = ContactRecord::kFieldCount;

  ContactList();
  ~ContactList();
  ContactList(const ContactList&) = delete;
  ContactList& operator=(const ContactList&) = delete;

  // One observer at most; nullptr detaches it.
  void SetObserver(ContactListObserver* observer) { observer_ = observer; }
  // One journal at most; nullptr detaches it.
  void SetJournal(ContactListJournal* journal) { journal_ = journal; }

  std::size_t Size() const { return rows_.size(); }
  // Both throw std::out_of_range past the end.
  ContactRecord At(std::size_t row) const;
  std::string_view Field(std::size_t row, int column) const;
  // A copy of all rows in display order, for exports that pump events.
  std::vector<ContactRecord> Rows() const;
  // Where the row came from; nullptr when it was added without a source. Throws
  // std::out_of_range past the end. Valid until the list next changes.
  const HarvestSource* SourceOf(std::size_t row) const;

  // The column the list is sorted by (the list's Tag); 0 at start.
  int SortColumn() const { return sortColumn_; }

  // Adds a harvested row and returns its position. A row with a company name
  // re-sorts the list and takes its sorted place, after rows with an equal value;
  // a row without one is put at the end and waits there for the next re-sort.
  // The source, when given, is kept with the row.
  std::size_t Append(ContactRecord record, const HarvestSource* source = nullptr);

  // Sorts ascending by `column`, which the list keeps as its sort column. Rows
  // with equal values keep their order. Columns outside 0..9 are ignored.
  void SortByColumn(int column);

  // Deletes the row at `row`; false when there is none.
  bool RemoveRow(std::size_t row);

  // Deletes all rows.
  void Clear();

  // The cleaning commands; each returns the number of rows it deleted.
  // Rows whose company name is shorter than 2 bytes.
  std::size_t RemoveEmptyCompanyNames();
  // Rows whose company name is shorter than 3 bytes.
  std::size_t RemoveTwoByteCompanyNames();
  // Rows whose telephone is shorter than 5 bytes.
  std::size_t RemoveEmptyPhones();
  // Later rows with the same company name (byte for byte); the first stays.
  std::size_t RemoveSameCompanyNames();
  // Later rows with the same ContactKey; the first stays with its own fax,
  // postcode, homepage and person in charge.
  std::size_t RemoveDuplicateRows();
  // The filter: a row matches when its ContactKey contains w1 and, unless w2
  // is empty, w2 too (byte-wise, case-sensitive; the words as typed). Deletes the
  // matching rows, or with keepMatching the others. An empty w1 does nothing.
  std::size_t FilterRows(const std::string& w1, const std::string& w2, bool keepMatching);

 private:
  using Id = ContactRowStore::Id;
  // A row's place in the list order: its number, the length of its value in
  // the sort column, and that value's first kFoldedBytes bytes folded as
  // CompareContactRows folds them, zero-padded, the first byte highest. Most
  // values (company names of up to twelve Chinese characters) fit whole, so
  // that placing a row seldom reads another.
  static constexpr std::size_t kFoldedWords = 3;
  static constexpr std::size_t kFoldedBytes = 8 * kFoldedWords;
  struct Slot {
    std::uint64_t folded[kFoldedWords];
    std::uint32_t length;
    Id id;
  };
  static constexpr std::uint32_t kNoSource = UINT32_MAX;
  // What stays a row's whatever happens to the list order: its journal number
  // and its source (an index into sources_).
  struct Origin {
    std::uint64_t key;
    std::uint32_t source;
  };
  // What the running cleaning command decided on a row.
  struct Visit {
    std::uint32_t pass = 0;
    bool drop = false;
  };

  Slot SlotOf(Id id) const;
  // CompareContactRows on the sort column; reads the values themselves only when
  // their first kFoldedBytes bytes agree and one of them is longer.
  int CompareSlots(const Slot& a, const Slot& b) const;
  std::uint64_t Serial(Id id) const { return serialBase_ + id; }
  // The row's ContactKey, made in a buffer the caller reuses.
  std::string_view KeyInto(Id id, std::string& key) const;

  // Deletes the rows drop(row number) picks, visiting each row there at the
  // start once; decidedInListOrder, if given, holds drop's answers for the rows
  // in list order as the list is now.
  template <class Decide>
  std::size_t RemoveRowsWhere(Decide drop,
                              const std::vector<std::uint8_t>* decidedInListOrder = nullptr);
  // Deletes each row whose key (keyOf(id, buffer)) a row higher in the list has.
  template <class KeyOf>
  std::size_t RemoveRepeatedKeys(KeyOf keyOf);
  // Two row numbers.
  struct RowPair {
    Id first;
    Id second;
  };
  // Whether the rows of each pair have equal keys.
  template <class KeyOf>
  bool AllKeysEqual(const std::vector<RowPair>& pairs, KeyOf keyOf) const;
  // Deletes the rows whose drops[row] is 1 in one step.
  std::size_t RemoveDropped(const std::vector<std::uint8_t>& drops);
  // Moves the rows' bytes together once most of the store is deleted rows.
  void MoveRowsTogether();
  // Re-sorts the rows by the sort column; with onlyWaiting, the rows before
  // sortedCount_ are known to be in order already.
  void Sort(bool onlyWaiting);
  std::size_t UpperBound(const Slot& slot) const;

  ContactRowStore store_;
  // Per row number; millions of rows make them large arrays.
  HugePageVector<Visit> visits_;
  HugePageVector<Origin> origins_;
  // One entry per page the rows came from; rows of one page share it.
  std::vector<HarvestSource> sources_;
  std::uint64_t nextRowKey_ = 1;
  ChunkedSequence<Slot> rows_;
  std::size_t sortedCount_ = 0;  // rows_[sortedCount_..] were added without a company name
  int sortColumn_ = 0;
  std::uint64_t serialBase_ = 0;  // order of arrival: serialBase_ + number
  std::uint32_t lastPass_ = 0;
  std::uint64_t version_ = 0;  // changes with every insertion, deletion or reordering
  bool commandRunning_ = false;
  ContactListObserver* observer_ = nullptr;
  ContactListJournal* journal_ = nullptr;
};

}  // namespace sarvex
