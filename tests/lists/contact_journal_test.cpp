#include "lists/contact_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/support/damaged_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/immutable_file.h"

namespace sarvex {
namespace {

namespace fs = std::filesystem;

ContactRecord Rec(const std::string& company, const std::string& phone,
                  const std::string& email = "") {
  ContactRecord r;
  r.Company = Gbk(company);
  r.Phone = phone;
  r.Email = email;
  return r;
}

HarvestSource Source(HarvestSourceKind kind, const std::string& address, int tag = 0) {
  HarvestSource s;
  s.kind = kind;
  s.engineNumber = tag;
  s.engineCaption = tag ? Gbk("百度") : "";
  s.address = address;
  s.keyword = Gbk("手机 配件");
  s.time = 1'700'000'000 + tag;
  return s;
}

// A row as the list shows it, with every byte of its fields and of its source.
std::string RowText(const ContactRecord& record, const HarvestSource* source) {
  std::string text;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) text += record.Field(f) + '\x1f';
  if (source) {
    text += std::to_string(static_cast<int>(source->kind)) + '|' +
            std::to_string(source->engineNumber) + '|' + source->engineCaption + '|' +
            source->address + '|' + source->keyword + '|' + std::to_string(source->time);
  }
  return text;
}

std::vector<std::string> Shown(const ContactList& list) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < list.Size(); ++i)
    rows.push_back(RowText(list.At(i), list.SourceOf(i)));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// One start of the program: a contact list with its journal, and the failures
// the journal reported.
class Start {
 public:
  explicit Start(const fs::path& file)
      : journal_(std::make_unique<ContactJournal>(file, [this](const std::string& reason) {
          std::lock_guard lock(mutex_);
          failures_.push_back(reason);
        })) {
    list.SetJournal(journal_.get());
  }
  ~Start() { list.SetJournal(nullptr); }

  ContactJournal& Journal() { return *journal_; }
  std::size_t Load() {
    const ContactJournal::Loaded loaded = journal_->LoadLastRun(list);
    EXPECT_EQ(loaded.failure, "");
    return loaded.rows;
  }
  std::vector<std::string> Failures() {
    journal_->Flush();
    std::lock_guard lock(mutex_);
    return failures_;
  }

  ContactList list;

 private:
  std::mutex mutex_;
  std::vector<std::string> failures_;
  std::unique_ptr<ContactJournal> journal_;
};

// Rows of three pages and one without a source; repeated rows, a row without
// a company name, and fields holding every kind of byte.
void Harvest(ContactList& list) {
  const HarvestSource engine = Source(HarvestSourceKind::Engine, "http://e2.test/s?wd=x", 2);
  const HarvestSource crawl = Source(HarvestSourceKind::Crawl, Gbk("http://c.test/目录/"));
  const HarvestSource test = Source(HarvestSourceKind::TestAddress, "file:///tmp/p.html");
  list.Append(Rec("杭州甲公司", "0571-1111111", "a@jia.cn"), &engine);
  list.Append(Rec("宁波乙公司", "0574-2222222"), &engine);
  list.Append(Rec("杭州甲公司", "0571-1111111", "a@jia.cn"), &crawl);
  list.Append(Rec("", "0571-3333333"), &crawl);
  list.Append(Rec("温州丙公司", ""), &test);
  ContactRecord bytes = Rec("x", std::string("01\0"
                                             "2\xff",
                                             5));
  bytes.PersonInCharge = Gbk("王先生");
  bytes.Homepage = "http://x.cn/?a=1&b='2'";
  list.Append(bytes, nullptr);
  list.Append(Rec("宁波乙公司", "0574-2222222"), &engine);  // the first page's source again
}

class ContactJournalTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir / "data" / kContactJournalFileName; }

  // SELECT count(*) ... straight from the file.
  long long Count(const char* sql) const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const long long count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
  }

  test::ScratchDir dir;
};

TEST_F(ContactJournalTest, RowsComeBackWithTheirSources) {
  std::vector<std::string> harvested;
  {
    Start first(File());
    Harvest(first.list);
    harvested = Shown(first.list);
    EXPECT_EQ(first.Failures(), std::vector<std::string>{});
  }
  {
    Start second(File());
    EXPECT_EQ(second.Load(), harvested.size());
    EXPECT_EQ(Shown(second.list), harvested);
    EXPECT_EQ(second.Load(), 0u) << "the rows were moved, not copied";
    EXPECT_EQ(Shown(second.list), harvested);
    // The loaded rows joined this run with their sources, beside a new one.
    const HarvestSource later = Source(HarvestSourceKind::Engine, "http://e5.test/", 5);
    second.list.Append(Rec("新公司", "1"), &later);
    harvested = Shown(second.list);
    EXPECT_EQ(second.Failures(), std::vector<std::string>{});
  }
  Start third(File());
  EXPECT_EQ(third.Load(), harvested.size());
  EXPECT_EQ(Shown(third.list), harvested);
}

// What comes back is what the list showed last, whichever commands changed it.
TEST_F(ContactJournalTest, WhatComesBackIsWhatTheListLastShowed) {
  const HarvestSource later = Source(HarvestSourceKind::Crawl, "http://later.test/");
  const struct {
    const char* name;
    std::function<void(ContactList&)> change;
  } cases[] = {
      {"nothing", [](ContactList&) {}},
      {"one row deleted", [](ContactList& l) { l.RemoveRow(2); }},
      {"duplicates removed", [](ContactList& l) { l.RemoveDuplicateRows(); }},
      {"same company names removed", [](ContactList& l) { l.RemoveSameCompanyNames(); }},
      {"empty phones removed", [](ContactList& l) { l.RemoveEmptyPhones(); }},
      {"empty company names removed", [](ContactList& l) { l.RemoveEmptyCompanyNames(); }},
      {"filter keeps", [](ContactList& l) { l.FilterRows(Gbk("杭州"), "", true); }},
      {"filter removes", [](ContactList& l) { l.FilterRows(Gbk("公司"), "0574", false); }},
      {"sorted, then a row deleted",
       [](ContactList& l) {
         l.SortByColumn(2);
         l.RemoveRow(0);
       }},
      {"cleared, then a new row",
       [&](ContactList& l) {
         l.Clear();
         l.Append(Rec("后来公司", "9"), &later);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    std::vector<std::string> shown;
    {
      Start first(File());
      Harvest(first.list);
      first.Journal().Flush();  // some changes written before, some after
      c.change(first.list);
      shown = Shown(first.list);
    }
    Start second(File());
    EXPECT_EQ(second.Load(), shown.size());
    EXPECT_EQ(Shown(second.list), shown);
  }
}

TEST_F(ContactJournalTest, AClearedListLeavesNothingToLoad) {
  {
    Start first(File());
    Harvest(first.list);
    first.list.Clear();
  }
  Start second(File());
  EXPECT_EQ(second.Load(), 0u);
  EXPECT_EQ(Count("SELECT count(*) FROM run"), 1) << "only the running one";
}

// Each load takes the latest earlier run with rows; runs without rows are
// removed at the next start; a taken run is gone from the file.
TEST_F(ContactJournalTest, LoadingTakesEarlierRunsLatestFirst) {
  {
    Start a(File());
    a.list.Append(Rec("甲一", "1"));
    a.list.Append(Rec("甲二", "2"));
  }
  { Start b(File()); }
  {
    Start c(File());
    c.list.Append(Rec("丙", "3"));
  }
  {
    Start d(File());
    d.Journal().Flush();
    EXPECT_EQ(Count("SELECT count(*) FROM run"), 3) << "a, c and d; b had no rows";
    EXPECT_EQ(d.Load(), 1u);
    EXPECT_EQ(d.Load(), 2u);
    EXPECT_EQ(d.Load(), 0u);
    d.Journal().Flush();
    EXPECT_EQ(Count("SELECT count(*) FROM run"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM contact"), 3);
    d.list.RemoveRow(0);
  }
  Start e(File());
  EXPECT_EQ(e.Load(), 2u);
  e.Journal().Flush();
  EXPECT_EQ(Count("SELECT count(*) FROM contact"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM run"), 1);
}

// Two programs on one file: neither removes the other's run, nor takes it
// while the other one runs.
TEST_F(ContactJournalTest, ARunWhoseProgramStillRunsIsLeftAlone) {
  auto first = std::make_unique<Start>(File());
  first->Journal().Flush();  // its run starts empty
  Start second(File());
  second.Journal().Flush();
  first->list.Append(Rec("甲", "1"));
  first->Journal().Flush();
  EXPECT_EQ(second.Load(), 0u);
  EXPECT_EQ(first->Failures(), std::vector<std::string>{});
  first.reset();
  EXPECT_EQ(second.Load(), 1u);
  EXPECT_EQ(Shown(second.list), std::vector<std::string>{RowText(Rec("甲", "1"), nullptr)});
}

// A journal that cannot keep its file says so once, with the file's path, and
// the list goes on without it.
TEST_F(ContactJournalTest, AFileThatCannotBeKeptIsReportedOnceAndTheListGoesOn) {
  const struct {
    const char* name;
    fs::path file;
    std::string bytes;  // put there first, when not empty
    bool diskFills;     // every file of the process stops growing once it is open
  } cases[] = {
      {"folder is a file", dir / "plain" / "contacts.db", "", false},
      {"not a database", dir / "bad" / "contacts.db", std::string(8192, '\x5a'), false},
      {"disk full", dir / "full" / "contacts.db", "", true},
  };
  std::ofstream(dir / "plain") << "x";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) {
      fs::create_directories(c.file.parent_path());
      ASSERT_TRUE(WriteFileAtomic(c.file, c.bytes));
    }
    Start start(c.file);
    std::unique_ptr<test::FileSizeLimit> full;
    if (c.diskFills) {
      start.Journal().Flush();
      full = std::make_unique<test::FileSizeLimit>(1);
    }
    for (int i = 0; i < 2000; ++i) start.list.Append(Rec("公司" + std::to_string(i), "1"));
    start.Journal().Flush();
    start.list.RemoveRow(0);
    start.list.Clear();
    start.list.Append(Rec("后来", "2"));
    const ContactJournal::Loaded loaded = start.Journal().LoadLastRun(start.list);
    full.reset();
    const std::vector<std::string> failures = start.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind(c.file.string() + ": ", 0), 0u) << failures[0];
    EXPECT_EQ(loaded.failure, failures[0]);
    EXPECT_EQ(loaded.rows, 0u);
    EXPECT_EQ(start.list.Size(), 1u);
    if (!c.bytes.empty()) {
      std::string kept;
      ASSERT_TRUE(ReadWholeFile(c.file, kept));
      EXPECT_EQ(kept, c.bytes) << "a file it cannot read is left as it was";
    }
  }
}

// Random bytes over pages in the middle of the file: the next start does not
// write into it. The damaged file is kept under a new name, which the user is
// told; a new journal takes this run; and what is still readable of the
// damaged one's rows comes back with "载入上次的结果".
TEST_F(ContactJournalTest, ADamagedFileIsMovedAsideAndANewOneStarted) {
  constexpr int kRows = 6000;
  std::vector<std::string> before;
  {
    Start first(File());
    for (int i = 0; i < kRows; ++i) {
      first.list.Append(Rec("公司" + std::to_string(100000 + i), std::to_string(i)));
    }
    first.Journal().Flush();
    before = Shown(first.list);
  }
  ASSERT_GT(fs::file_size(File()), 41u * 4096);
  test::OverwritePagesWithNoise(File(), 21, 40);
  std::string damagedBytes;
  ASSERT_TRUE(ReadWholeFile(File(), damagedBytes));

  std::mutex mutex;
  std::vector<fs::path> moved;
  ContactList list;
  auto journal = std::make_unique<ContactJournal>(
      File(), [](const std::string& reason) { ADD_FAILURE() << reason; },
      [&](const fs::path& to) {
        std::lock_guard lock(mutex);
        moved.push_back(to);
      });
  list.SetJournal(journal.get());
  list.Append(Rec("新公司", "9"));
  journal->Flush();
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(moved.size(), 1u);
  }
  EXPECT_EQ(moved[0].parent_path(), File().parent_path());
  EXPECT_TRUE(moved[0].filename().string().starts_with("contacts-damaged-")) << moved[0];
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(moved[0], kept));
  EXPECT_EQ(kept, damagedBytes) << "the damaged file is kept as it was";

  const ContactJournal::Loaded loaded = journal->LoadLastRun(list);
  EXPECT_EQ(loaded.failure, "");
  EXPECT_GT(loaded.rows, 0u);
  EXPECT_LT(loaded.rows, static_cast<std::size_t>(kRows));
  // Every row that came back is one the damaged journal held.
  std::size_t held = 0;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    held += std::binary_search(before.begin(), before.end(), RowText(list.At(i), list.SourceOf(i)));
  }
  EXPECT_EQ(held, loaded.rows);
  // The new file holds this run's rows, the loaded ones among them.
  journal->Flush();
  EXPECT_EQ(Count("SELECT count(*) FROM contact"), static_cast<long long>(list.Size()));
  list.SetJournal(nullptr);
}

// A journal deleted while the program runs, or made immutable: told once, in
// words, and the list goes on without it.
TEST_F(ContactJournalTest, AFileDeletedOrMadeImmutableWhileInUseIsReportedOnce) {
  {
    Start start(File());
    start.list.Append(Rec("甲", "1"));
    ASSERT_EQ(start.Failures(), std::vector<std::string>{});
    fs::remove(File());
    start.list.Append(Rec("乙", "2"));
    start.list.Append(Rec("丙", "3"));
    const std::vector<std::string> failures = start.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], File().string() +
                               ": 文件在程序运行时被删除或移走 (database file deleted or moved "
                               "while open)");
    EXPECT_EQ(start.list.Size(), 3u);
  }
  Start start(File());
  start.list.Append(Rec("丁", "4"));
  ASSERT_EQ(start.Failures(), std::vector<std::string>{});
  const test::ImmutableFile immutable(File());
  if (!immutable.Made()) GTEST_SKIP() << "skipped the immutable file: chattr +i does not work here";
  start.list.Append(Rec("戊", "5"));
  start.list.Append(Rec("己", "6"));
  const std::vector<std::string> failures = start.Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].rfind(File().string() + ": ", 0), 0u) << failures[0];
  EXPECT_NE(failures[0].find(" ("), std::string::npos) << failures[0];
  EXPECT_EQ(start.list.Size(), 3u);
}

// The journal keeps no shared-memory file ("-shm") whose loss would end the
// program with SIGBUS: a journal an earlier version left in WAL mode is read and
// written beside an immutable one, and one made immutable while a run writes
// stops nothing. Runs where chattr +i works (root on a filesystem that keeps
// the flag) and is skipped elsewhere.
TEST_F(ContactJournalTest, AnImmutableSharedMemoryFileEndsNothing) {
  const fs::path shm = File().string() + "-shm";
  {
    Start earlier(File());
    earlier.list.Append(Rec("甲", "1"));
    earlier.list.Append(Rec("乙", "2"));
    ASSERT_EQ(earlier.Failures(), std::vector<std::string>{});
  }
  {
    // As an earlier version left it: in WAL mode.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    const test::ImmutableFile immutable(shm, 32768);
    if (!immutable.Made()) GTEST_SKIP() << "skipped: chattr +i does not work here";
    const test::ChildEnd end = test::RunInChild([&] {
      Start start(File());
      if (start.Journal().LoadLastRun(start.list).rows != 2) return 1;
      start.list.Append(Rec("丙", "3"));
      return start.Failures().empty() ? 0 : 2;
    });
    EXPECT_EQ(end.signal, 0) << end.Describe();
    EXPECT_EQ(end.exitCode, 0) << end.Describe();
  }
  fs::remove(shm);

  const test::ChildEnd end = test::RunInChild([&] {
    Start start(File());
    if (start.Journal().LoadLastRun(start.list).rows != 3) return 1;
    start.Journal().Flush();
    const test::ImmutableFile immutable(shm, 32768);
    if (!immutable.Made()) return 2;
    for (int i = 0; i < 100; ++i) start.list.Append(Rec("公司" + std::to_string(i), "4"));
    return start.Failures().empty() ? 0 : 3;
  });
  test::ImmutableFile::Release(shm);
  EXPECT_EQ(end.signal, 0) << end.Describe();
  EXPECT_EQ(end.exitCode, 0) << end.Describe();
  Start last(File());
  EXPECT_EQ(last.Load(), 103u);
}

}  // namespace
}  // namespace sarvex
