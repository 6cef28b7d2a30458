#include "lists/contact_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string_view>

#include "common/codepage.h"
#include "common/event_pump.h"

namespace sarvex {
namespace {

ContactRecord Rec(std::string company, std::string contact = "", std::string phone = "",
                  std::string fax = "") {
  ContactRecord r;
  r.Company = std::move(company);
  r.Contact = std::move(contact);
  r.Phone = std::move(phone);
  r.Fax = std::move(fax);
  return r;
}

std::vector<std::string> Companies(const ContactList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.Size(); ++i) names.push_back(list.At(i).Company);
  return names;
}

using Names = std::vector<std::string>;

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareContactRows, BytesWithAsciiLettersFoldedToUpperCase) {
  struct Case {
    std::string a, b;
    int order;
  };
  const std::vector<Case> cases = {
      {"abc", "ABC", 0},      {"zeta", "Alpha", 1},           {"ab", "abc", -1}, {"", "a", -1},
      {"a", "_", -1},  // 'a' folds to 0x41, below '_' (0x5F)
      {"Z", "[", -1},         {Gbk("北京"), Gbk("上海"), -1},  // B1 B1 < C9 CF: GBK code order
      {"abc", Gbk("北"), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareContactRows(Rec(c.a), Rec(c.b), 0)), c.order) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareContactRows(Rec(c.b), Rec(c.a), 0)), -c.order) << c.a << " " << c.b;
  }
  EXPECT_LT(CompareContactRows(Rec("z", "", "1"), Rec("a", "", "2"), 2), 0);
}

TEST(ContactList, AppendedRowsTakeTheirSortedPlace) {
  ContactList list;
  EXPECT_EQ(list.SortColumn(), 0);
  for (const char* name : {"delta", "Bravo", "alpha", "charlie"}) list.Append(Rec(name));
  EXPECT_EQ(Companies(list), (Names{"alpha", "Bravo", "charlie", "delta"}));
  // Equal values keep the order they came in.
  list.Append(Rec("BRAVO", "second"));
  list.Append(Rec("bravo", "third"));
  EXPECT_EQ(Companies(list), (Names{"alpha", "Bravo", "BRAVO", "bravo", "charlie", "delta"}));
}

// Values that agree in up to 23 bytes in either case, then go on by a few bytes
// (NUL among them): the list keeps each row's first 24 bytes beside it (16
// before), and the order must still be exactly the stable sort of the rows as
// they came.
TEST(ContactList, OrderIsTheStableSortOfTheRowsAsTheyCame) {
  std::mt19937 rng(13);
  const std::string stem = "ABCDEFGHIJKLMNOPQRSTUVW";
  const std::string tails("aAb\0", 4);
  auto value = [&] {
    std::string v = stem.substr(0, rng() % 24);
    for (char& c : v) {
      if (rng() % 2) c = static_cast<char>(c - 'A' + 'a');
    }
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) v += tails[rng() % tails.size()];
    return v.empty() ? std::string("?") : v;
  };
  ContactList list;
  std::vector<ContactRecord> arrived;
  for (int i = 0; i < 3000; ++i) {
    arrived.push_back(Rec(value(), value(), std::to_string(i)));
    list.Append(arrived.back());
  }
  auto stableSort = [](std::vector<ContactRecord> rows, int column) {
    std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
      return CompareContactRows(a, b, column) < 0;
    });
    return rows;
  };
  const std::vector<ContactRecord> byCompany = stableSort(arrived, 0);
  ASSERT_EQ(list.Rows(), byCompany);
  list.SortByColumn(1);
  EXPECT_EQ(list.Rows(), stableSort(byCompany, 1));
}

TEST(ContactList, RowWithoutCompanyWaitsAtTheEndUntilTheNextSort) {
  ContactList list;
  list.Append(Rec("b"));
  list.Append(Rec("d"));
  EXPECT_EQ(list.Append(Rec("", "first")), 2u);
  EXPECT_EQ(list.Append(Rec("", "second")), 3u);
  EXPECT_EQ(Companies(list), (Names{"b", "d", "", ""}));
  list.Append(Rec("c"));
  EXPECT_EQ(Companies(list), (Names{"", "", "b", "c", "d"}));
  EXPECT_EQ(list.At(0).Contact, "first");
  EXPECT_EQ(list.At(1).Contact, "second");
}

TEST(ContactList, ColumnClickSortsByThatColumnAndLaterRowsFollowIt) {
  ContactList list;
  list.Append(Rec("a", "", "333"));
  list.Append(Rec("b", "", "111"));
  list.Append(Rec("c", "", "222"));
  list.SortByColumn(2);
  EXPECT_EQ(list.SortColumn(), 2);
  EXPECT_EQ(Companies(list), (Names{"b", "c", "a"}));
  list.SortByColumn(2);
  EXPECT_EQ(Companies(list), (Names{"b", "c", "a"}));
  list.Append(Rec("d", "", "150"));
  EXPECT_EQ(Companies(list), (Names{"b", "d", "c", "a"}));
  list.SortByColumn(10);
  list.SortByColumn(-1);
  EXPECT_EQ(list.SortColumn(), 2);
  list.SortByColumn(0);
  EXPECT_EQ(Companies(list), (Names{"a", "b", "c", "d"}));
}

TEST(ContactList, RemoveRowAndClear) {
  ContactList list;
  list.Append(Rec("a"));
  list.Append(Rec("b"));
  EXPECT_FALSE(list.RemoveRow(2));
  EXPECT_TRUE(list.RemoveRow(0));
  EXPECT_EQ(Companies(list), Names{"b"});
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_THROW(list.At(0), std::out_of_range);
}

TEST(ContactList, LengthBasedCleaning) {
  // One Chinese character is 2 bytes, two are 4.
  const Names names = {"", "x", "ab", "abc", Gbk("甲"), Gbk("甲乙")};
  auto fresh = [&] {
    auto list = std::make_unique<ContactList>();
    for (const auto& n : names) list->Append(Rec(n));
    return list;
  };
  auto list = fresh();
  EXPECT_EQ(list->RemoveEmptyCompanyNames(), 2u);
  EXPECT_EQ(Companies(*list), (Names{"ab", "abc", Gbk("甲"), Gbk("甲乙")}));
  list = fresh();
  EXPECT_EQ(list->RemoveTwoByteCompanyNames(), 4u);
  EXPECT_EQ(Companies(*list), (Names{"abc", Gbk("甲乙")}));

  ContactList phones;
  phones.Append(Rec("a", "", "1234"));
  phones.Append(Rec("b", "", "12345"));
  phones.Append(Rec("c", "", ""));
  EXPECT_EQ(phones.RemoveEmptyPhones(), 2u);
  EXPECT_EQ(Companies(phones), Names{"b"});
}

TEST(ContactList, SameCompanyNameKeepsTheFirstAndMindsCase) {
  ContactList list;
  list.Append(Rec("ABC", "1"));
  list.Append(Rec("abc", "2"));
  list.Append(Rec("ABC", "3"));
  list.Append(Rec("abc", "4"));
  EXPECT_EQ(list.RemoveSameCompanyNames(), 2u);
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.At(0).Contact, "1");
  EXPECT_EQ(list.At(1).Contact, "2");
}

TEST(ContactList, DuplicateRowsByContactKey) {
  ContactList list;
  list.Append(Rec("co", "ab", "c", "fax1"));
  list.Append(Rec("co", "a", "bc", "fax2"));  // same key: no separators
  list.Append(Rec("co", "ab", "c", "fax3"));
  list.Append(Rec("co", "ab", "d"));
  EXPECT_EQ(list.RemoveDuplicateRows(), 2u);
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.At(0).Fax, "fax1");
  EXPECT_EQ(list.At(1).Phone, "d");
}

// The same result as comparing every row with every later one, on lists full of
// duplicates, sorted by each column in turn: the row that stays is the first in
// the list, which is not always the first to have come (the fax differs).
TEST(ContactList, DuplicateRemovalMatchesThePairwiseLoop) {
  std::mt19937 rng(7);
  auto pick = [&](const char* letters) { return std::string(1, letters[rng() % 3]); };
  for (int round = 0; round < 20; ++round) {
    std::vector<ContactRecord> rows;
    for (int i = 0; i < 200; ++i) {
      ContactRecord r = Rec(pick("ab\xB1"), pick("xy\xB1"), pick("12\xB1"), std::to_string(i));
      r.Email = pick("@.-");
      rows.push_back(r);
    }
    ContactList list;
    for (const auto& r : rows) list.Append(r);
    list.SortByColumn(round % ContactList::kColumnCount);
    std::vector<ContactRecord> expected = list.Rows();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (std::size_t j = i + 1; j < expected.size();) {
        if (ContactKey(expected[i]) == ContactKey(expected[j])) {
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
          ++j;
        }
      }
    }
    list.RemoveDuplicateRows();
    EXPECT_EQ(list.Rows(), expected) << round;
  }
}

// A big list with duplicates all over it: of each key, the row highest in the
// list stays.
TEST(ContactList, DuplicateRemovalInABigListKeepsEachKeysFirstRow) {
  std::mt19937 rng(11);
  ContactList list;
  for (int i = 0; i < 150000; ++i) {
    const std::string n = std::to_string(rng() % 90000);
    list.Append(Rec("co" + n, "p" + n, "0571-" + n, std::to_string(i)));
  }
  list.SortByColumn(3);  // the fax, unique: duplicates lie all over the list
  std::vector<ContactRecord> expected;
  std::set<std::string> seen;
  for (const ContactRecord& row : list.Rows()) {
    if (seen.insert(ContactKey(row)).second) expected.push_back(row);
  }
  const std::size_t before = list.Size();
  EXPECT_EQ(list.RemoveDuplicateRows(), before - expected.size());
  EXPECT_EQ(list.Rows(), expected);
}

// Two companies whose key hashes agree in every bit the duplicate search looks
// at before it reads the keys (the high half, and the place in the smallest
// table): the rows are told apart by their keys, and a real duplicate beside
// them still goes. Such a pair is searched for among a few million names.
TEST(ContactList, RowsWhoseKeyHashesAgreeAreNotDuplicates) {
  std::string x, y;
  for (std::uint64_t count = 1 << 20; x.empty(); count *= 2) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;  // the bits looked at, the name
    for (std::uint64_t n = 0; n < count; ++n) {
      const std::uint64_t hash = std::hash<std::string_view>{}("co" + std::to_string(n));
      seen.push_back({(hash >> 32) << 6 | (hash & 63), n});
    }
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 1; k < seen.size() && x.empty(); ++k) {
      if (seen[k].first != seen[k - 1].first) continue;
      x = "co" + std::to_string(seen[k - 1].second);
      y = "co" + std::to_string(seen[k].second);
    }
  }
  ContactList list;
  list.Append(Rec(x, "", "", "fax1"));
  list.Append(Rec(y));
  list.Append(Rec(x, "", "", "fax2"));
  EXPECT_EQ(list.RemoveDuplicateRows(), 1u);
  ASSERT_EQ(list.Size(), 2u);
  const std::size_t xRow = list.At(0).Company == x ? 0 : 1;
  EXPECT_EQ(list.At(xRow).Fax, "fax1");
  EXPECT_EQ(list.At(1 - xRow).Company, y);
  EXPECT_EQ(list.RemoveSameCompanyNames(), 0u);
}

TEST(ContactList, FilterOnContactKey) {
  auto fresh = [] {
    auto list = std::make_unique<ContactList>();
    list->Append(Rec("alpha", "bob", "123"));
    list->Append(Rec("beta", "bob", "456"));
    list->Append(Rec("gamma", "eve", "123", "bob"));  // fax is not part of the key
    return list;
  };
  struct Case {
    std::string w1, w2;
    bool keep;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"", "bob", false, {"alpha", "beta", "gamma"}},
      {"", "bob", true, {"alpha", "beta", "gamma"}},
      {"bob", "", false, {"gamma"}},
      {"bob", "", true, {"alpha", "beta"}},
      {"bob", "123", false, {"beta", "gamma"}},
      {"bob", "123", true, {"alpha"}},
      {"BOB", "", false, {"alpha", "beta", "gamma"}},
      {"ob4", "", false, {"alpha", "gamma"}},  // spans contact person and telephone
  };
  for (const auto& c : cases) {
    auto list = fresh();
    list->FilterRows(c.w1, c.w2, c.keep);
    EXPECT_EQ(Companies(*list), c.expected) << c.w1 << "|" << c.w2 << "|" << c.keep;
  }
}

// Keeps its own copy of the rows from the notifications alone, as a table model
// does, and checks that every "about to" comes while the list is still unchanged.
class MirrorObserver : public ContactListObserver {
 public:
  explicit MirrorObserver(const ContactList& list) : list_(list) {}
  void RowAboutToBeInserted(std::size_t row) override {
    Begin();
    EXPECT_LE(row, list_.Size());
    sizeBefore_ = list_.Size();
  }
  void RowInserted(std::size_t row) override {
    End();
    EXPECT_EQ(list_.Size(), sizeBefore_ + 1);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), list_.At(row));
  }
  void RowAboutToBeRemoved(std::size_t row) override {
    Begin();
    EXPECT_EQ(list_.At(row), rows[row]);
  }
  void RowRemoved(std::size_t row) override {
    End();
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
  }
  void RowsAboutToBeReordered() override {
    Begin();
    EXPECT_EQ(list_.Rows(), rows);
  }
  void RowsReordered(const std::vector<std::size_t>& newRowOf) override {
    End();
    ASSERT_EQ(newRowOf.size(), rows.size());
    std::vector<ContactRecord> moved(rows.size());
    for (std::size_t old = 0; old < rows.size(); ++old) moved.at(newRowOf[old]) = rows[old];
    rows = moved;
    ++reorders;
  }
  void AboutToReset() override {
    Begin();
    EXPECT_EQ(list_.Rows(), rows);
  }
  void ResetDone() override {
    End();
    rows = list_.Rows();
    ++resets;
  }

  std::vector<ContactRecord> rows;
  int reorders = 0;
  int resets = 0;

 private:
  void Begin() {
    EXPECT_FALSE(open_);
    open_ = true;
  }
  void End() {
    EXPECT_TRUE(open_);
    open_ = false;
  }
  const ContactList& list_;
  bool open_ = false;
  std::size_t sizeBefore_ = 0;
};

TEST(ContactList, NotificationsAreEnoughToFollowEveryChange) {
  ContactList list;
  MirrorObserver mirror(list);
  list.SetObserver(&mirror);
  for (const char* name : {"m", "c", "x", "c", "", "a", ""}) {
    list.Append(Rec(name, "p", "12345"));
    EXPECT_EQ(mirror.rows, list.Rows());
  }
  EXPECT_EQ(mirror.reorders, 1);  // the rows without a name moved when "a" came
  EXPECT_EQ(mirror.resets, 0);
  list.SortByColumn(1);
  list.RemoveRow(3);
  EXPECT_EQ(mirror.rows, list.Rows());
  list.Append(Rec("a", "p", "1"));
  list.RemoveEmptyPhones();
  list.RemoveDuplicateRows();
  EXPECT_EQ(mirror.rows, list.Rows());
  EXPECT_EQ(mirror.resets, 2);
  EXPECT_EQ(list.RemoveDuplicateRows(), 0u);
  EXPECT_EQ(mirror.resets, 2);  // nothing deleted, nothing told
  list.Clear();
  EXPECT_EQ(mirror.rows, list.Rows());
  list.SetObserver(nullptr);
}

// While a command pumps events, rows are appended, deleted and re-sorted, and
// another command is tried. The command visits each row it found once, lets the
// new rows alone, and the second command does nothing.
TEST(ContactList, CommandToleratesChangesWhileItPumpsEvents) {
  ContactList list;
  MirrorObserver mirror(list);
  list.SetObserver(&mirror);
  for (int i = 0; i < 50; ++i)
    list.Append(Rec("c" + std::to_string(i % 25), "", std::to_string(i)));
  int pumps = 0, appended = 0, deleted = 0;
  std::size_t nested = 99;
  ScopedEventPump pump(
      [&] {
        ++pumps;
        if (pumps % 7 == 0) {
          list.Append(Rec("c1", "", "new"));  // a duplicate of a row the command found
          ++appended;
        }
        if (pumps % 11 == 0) deleted += list.RemoveRow(0);
        if (pumps == 13) list.SortByColumn(2);
        if (pumps == 17) {
          list.Append(Rec("", "", "new"));
          ++appended;
        }
        if (pumps == 19) nested = list.RemoveSameCompanyNames();
      },
      std::chrono::milliseconds(0));
  list.RemoveSameCompanyNames();
  EXPECT_GE(pumps, 19);
  EXPECT_EQ(nested, 0u);
  EXPECT_EQ(mirror.rows, list.Rows());

  int newRows = 0;
  Names found;
  for (const auto& r : list.Rows()) {
    if (r.Phone == "new") {
      ++newRows;
    } else {
      found.push_back(r.Company);
    }
  }
  EXPECT_EQ(newRows, appended);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
  // Every name keeps a row unless the rows deleted by hand took it.
  EXPECT_GE(found.size() + static_cast<std::size_t>(deleted), 25u);
}

// A command that deletes most rows moves the rest together; rows added after it,
// or after the list was cleared while a later command pumped events, are still
// told apart from the rows that command found.
TEST(ContactList, NewRowsStayApartAfterRowsWereMovedTogetherOrCleared) {
  ContactList list;
  for (int i = 0; i < 30; ++i) list.Append(Rec(i % 10 ? "a" : "b" + std::to_string(i), "", "1"));
  EXPECT_EQ(list.RemoveSameCompanyNames(), 26u);
  EXPECT_EQ(Companies(list), (Names{"a", "b0", "b10", "b20"}));
  list.Append(Rec("a", "", "2"));
  int pumps = 0;
  ScopedEventPump pump(
      [&] {
        if (++pumps != 2) return;
        list.Clear();
        list.Append(Rec("a", "", "new"));
        list.Append(Rec("a", "", "new"));
      },
      std::chrono::milliseconds(0));
  EXPECT_EQ(list.RemoveSameCompanyNames(), 0u);
  EXPECT_EQ(Companies(list), (Names{"a", "a"}));
  EXPECT_EQ(list.RemoveSameCompanyNames(), 1u);
  EXPECT_EQ(list.At(0).Phone, "new");
}

// A re-sort in the middle of a command puts rows it has not visited yet above
// its position; they are still visited.
TEST(ContactList, CommandVisitsRowsThatAReSortMovedBehindIt) {
  ContactList list;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(10 + i);
    list.Append(Rec("r" + n, std::to_string(99 - i)));  // contact person in reverse order
  }
  int pumps = 0;
  ScopedEventPump pump(
      [&] {
        if (++pumps == 3) list.SortByColumn(1);
      },
      std::chrono::milliseconds(0));
  EXPECT_EQ(list.RemoveEmptyPhones(), 20u);
  EXPECT_EQ(list.Size(), 0u);
}

// Keeps what the journal is told, keyed by the row's number, as a journal on disk
// would, with each row's source address.
struct RecordingJournal : ContactListJournal {
  void RowAdded(std::uint64_t key, const ContactRecord& record, const HarvestSource* source,
                bool) override {
    EXPECT_TRUE(rows.emplace(key, std::pair{record, source ? source->address : ""}).second);
  }
  void RowsRemoved(const std::vector<std::uint64_t>& keys) override {
    for (const std::uint64_t key : keys) EXPECT_EQ(rows.erase(key), 1u);
  }
  void Cleared() override { rows.clear(); }
  std::map<std::uint64_t, std::pair<ContactRecord, std::string>> rows;
};

HarvestSource PageSource(std::string address) {
  HarvestSource source;
  source.kind = HarvestSourceKind::Engine;
  source.engineNumber = 2;
  source.address = std::move(address);
  return source;
}

// Each row keeps the source of the page it came from through sorting, cleaning,
// moving the rows together and clearing; the journal always holds the rows the
// list shows, with their sources.
TEST(ContactList, RowsKeepTheirSourcesAndTheJournalFollowsTheList) {
  ContactList list;
  RecordingJournal journal;
  list.SetJournal(&journal);
  const auto sameAsJournal = [&] {
    std::multiset<std::pair<std::string, std::string>> shown, kept;
    for (std::size_t i = 0; i < list.Size(); ++i) {
      const HarvestSource* source = list.SourceOf(i);
      shown.emplace(ContactKey(list.At(i)) + list.At(i).Fax, source ? source->address : "");
    }
    for (const auto& [key, row] : journal.rows)
      kept.emplace(ContactKey(row.first) + row.first.Fax, row.second);
    return shown == kept;
  };
  std::mt19937 random(7);
  for (int page = 0; page < 40; ++page) {
    const HarvestSource source = PageSource("http://p" + std::to_string(page) + "/");
    for (int i = 0; i < 25; ++i) {
      const std::string n = std::to_string(random() % 30);
      // The fax tells the copies of a row apart; the key ignores it.
      list.Append(Rec(i % 5 ? "c" + n : "", "p", n, "f" + std::to_string(page)),
                  page % 4 ? &source : nullptr);
    }
  }
  ASSERT_TRUE(sameAsJournal());
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const HarvestSource* source = list.SourceOf(i);
    const std::string page = list.At(i).Fax.substr(1);
    if (std::stoi(page) % 4 == 0) {
      EXPECT_EQ(source, nullptr);
    } else {
      ASSERT_NE(source, nullptr);
      EXPECT_EQ(source->address, "http://p" + page + "/");
    }
  }
  list.SortByColumn(2);
  list.RemoveRow(5);
  EXPECT_TRUE(sameAsJournal());
  // The first copy of each row stays, with its own page's source; most rows go,
  // so the rest are moved together.
  std::map<std::string, std::string> firstFax;
  for (std::size_t i = 0; i < list.Size(); ++i)
    firstFax.emplace(ContactKey(list.At(i)), list.At(i).Fax);
  list.RemoveDuplicateRows();
  EXPECT_TRUE(sameAsJournal());
  for (std::size_t i = 0; i < list.Size(); ++i)
    EXPECT_EQ(list.At(i).Fax, firstFax[ContactKey(list.At(i))]);
  list.FilterRows(Gbk("c1"), "", true);
  EXPECT_TRUE(sameAsJournal());
  list.Append(Rec("new", "p", "1"), nullptr);
  list.RemoveEmptyPhones();
  EXPECT_TRUE(sameAsJournal());
  list.Clear();
  EXPECT_TRUE(journal.rows.empty());
  const HarvestSource later = PageSource("http://later/");
  list.Append(Rec("a"), &later);
  EXPECT_TRUE(sameAsJournal());
  EXPECT_EQ(list.SourceOf(0)->address, "http://later/");
  EXPECT_THROW(list.SourceOf(1), std::out_of_range);
}

}  // namespace
}  // namespace sarvex
