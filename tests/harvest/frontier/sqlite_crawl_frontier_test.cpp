// The frontier in an SQLite file: what the case table cannot show, a crawl that
// goes on after its process ended, files that are no frontier of this version,
// and workers sharing one file.
#include "harvest/frontier/sqlite_crawl_frontier.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "common/line_file.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

using namespace std::chrono_literals;
using Kind = CrawlLeaseAnswer::Kind;

CrawlFrontierOptions Worker(std::string name, std::chrono::milliseconds lease = 60s) {
  CrawlFrontierOptions options;
  options.worker = std::move(name);
  options.lease = lease;
  return options;
}

CrawlLease Leased(CrawlFrontier& frontier) {
  const CrawlLeaseAnswer answer = frontier.Lease();
  EXPECT_EQ(answer.kind, Kind::Leased);
  return answer.lease.value_or(CrawlLease{});
}

CrawlCounts CountsOf(CrawlFrontier& frontier) {
  const std::vector<CrawlCounts> status = frontier.Status();
  EXPECT_EQ(status.size(), 1u);
  return status.empty() ? CrawlCounts{} : status.front();
}

std::string Bytes(const std::filesystem::path& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
  return bytes;
}

// Runs SQL on a file with SQLite itself, as another program would.
void RunSql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The first worker: queues three addresses, completes the first with a contact,
// a line and a link, and leases the second, which it never completes.
void FirstWorker(const std::filesystem::path& file, const SourcedContact& contact) {
  SqliteCrawlFrontier frontier(file, Worker("host:1", 300ms));  // a short lease
  frontier.Add({"http://a.test/", "http://b.test/", "http://c.test/"});
  CrawlPageYield yield;
  yield.contacts = {contact};
  yield.lines = {{"\xd0\xd0 1", contact.source}};
  yield.links = {"http://a.test/next"};
  ASSERT_TRUE(frontier.Complete(Leased(frontier), yield));
  EXPECT_EQ(Leased(frontier).address, "http://b.test/");
}

// The first worker's process ends: closed, or killed with SIGKILL, which leaves
// its last commits in the log beside the file. The next worker goes on where
// it stopped, and the lease it held runs out and is leased again.
TEST(SqliteCrawlFrontierTest, ACrawlGoesOnWhereItsEndedProcessStoppedAndItsLeaseRunsOut) {
  SourcedContact contact;
  contact.record.Company = "\xb9\xab\xcb\xbe\xff";
  contact.record.Phone = "010-12345678";
  contact.source.kind = HarvestSourceKind::Crawl;
  contact.source.address = "http://a.test/\xd6\xd0";
  contact.source.time = 1'765'000'000;
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "closed");
    test::ScratchDir folder;
    const std::filesystem::path file = folder / "crawl.db";
    if (killed) {
      const pid_t worker = fork();
      ASSERT_GE(worker, 0);
      if (worker == 0) {
        try {
          FirstWorker(file, contact);
        } catch (...) {  // the parent finds what is missing
        }
        raise(SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(waitpid(worker, &status, 0), worker);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      FirstWorker(file, contact);
    }

    SqliteCrawlFrontier again(file, Worker("host:2"));
    const CrawlCounts counts = CountsOf(again);
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(counts.leased, 1);
    EXPECT_EQ(counts.queued, 2);
    ASSERT_EQ(again.Contacts().size(), 1u);
    EXPECT_EQ(again.Contacts()[0].record, contact.record);
    EXPECT_EQ(again.Contacts()[0].source, contact.source);
    EXPECT_EQ(again.Contacts()[0].worker, "host:1");
    ASSERT_EQ(again.Lines().size(), 1u);
    EXPECT_EQ(again.Lines()[0].line, "\xd0\xd0 1");
    EXPECT_EQ(again.Add({"http://A.test/", "http://B.TEST/"}), 0u);

    EXPECT_EQ(Leased(again).address, "http://c.test/");
    std::this_thread::sleep_for(400ms);
    // The lease ran out: its address is queued again in its old place.
    const CrawlLease retried = Leased(again);
    EXPECT_EQ(retried.address, "http://b.test/");
    EXPECT_EQ(retried.attempt, 2);
    EXPECT_EQ(Leased(again).address, "http://a.test/next");
  }
}

TEST(SqliteCrawlFrontierTest, ANewFileIsReadableByItsOwnerOnly) {
  test::ScratchDir folder;
  const std::filesystem::path file = folder / "new.db";
  SqliteCrawlFrontier frontier(file, Worker("w"));
  frontier.Add({"http://a.test/"});
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A frontier file of more than a few pages.
void MakeFrontier(const std::filesystem::path& file) {
  SqliteCrawlFrontier frontier(file, Worker("w"));
  std::vector<std::string> addresses;
  for (int i = 0; i < 2000; ++i) addresses.push_back("http://host.test/page/" + std::to_string(i));
  frontier.Add(addresses);
}

struct RefusedFile {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
  std::string says;  // part of the message
};

TEST(SqliteCrawlFrontierTest, AFileThatIsNoFrontierOfThisVersionIsRefusedAndLeftAsItWas) {
  const RefusedFile cases[] = {
      {"a later version",
       [](const auto& file) {
         MakeFrontier(file);
         RunSql(file, "PRAGMA user_version = 2");
       },
       "version 2"},
      {"another program's SQLite file",
       [](const auto& file) { RunSql(file, "CREATE TABLE setting (name TEXT, value BLOB)"); },
       "not a crawl frontier"},
      {"another program's SQLite file with a write-ahead log",
       [](const auto& file) {
         RunSql(file, "PRAGMA journal_mode=WAL; CREATE TABLE setting (name TEXT, value BLOB)");
       },
       "not a crawl frontier"},
      {"a text file",
       [](const auto& file) {
         ASSERT_TRUE(WriteFileAtomic(file, std::string(3000, 'x') + "\nhttp://a.test/\n"));
       },
       "file is not a database"},
      {"a frontier cut short",
       [](const auto& file) {
         MakeFrontier(file);
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       },
       "\xe6\x96\x87\xe4\xbb\xb6\xe5\xb7\xb2\xe6\x8d\x9f\xe5\x9d\x8f"},  // 文件已损坏
      {"a frontier with noise over its pages",
       [](const auto& file) {
         MakeFrontier(file);
         test::OverwritePagesWithNoise(file, 3, 4);
       },
       "\xe6\x96\x87\xe4\xbb\xb6\xe5\xb7\xb2\xe6\x8d\x9f\xe5\x9d\x8f"},
  };
  for (const RefusedFile& refused : cases) {
    SCOPED_TRACE(refused.name);
    test::ScratchDir folder;
    const std::filesystem::path file = folder / "given.db";
    refused.make(file);
    const std::string before = Bytes(file);
    try {
      SqliteCrawlFrontier frontier(file, Worker("w"));
      ADD_FAILURE() << "opened";
    } catch (const CrawlStoreError& error) {
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with(file.string() + ": ")) << message;
      EXPECT_NE(message.find(refused.says), std::string::npos) << message;
    }
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "a journal or a log was left beside the file";
  }
}

TEST(SqliteCrawlFrontierTest, TwoWorkersDrainOneCrawlAndNoAddressIsLoadedTwice) {
  test::ScratchDir folder;
  const std::filesystem::path file = folder / "shared.db";
  // Page i links to pages 2i+1 and 2i+2 and back to page 0: a tree of
  // kPages pages, each found from its parent.
  constexpr int kPages = 300;
  const auto page = [](int i) {
    return "http://site" + std::to_string(i % 7) + ".test/" + std::to_string(i);
  };
  SqliteCrawlFrontier(file, Worker("seed")).Add({page(0)});

  std::mutex mutex;
  std::map<std::string, int> loads;
  const auto work = [&](std::string name) {
    SqliteCrawlFrontier frontier(file, Worker(name));
    for (;;) {
      const CrawlLeaseAnswer answer = frontier.Lease();
      if (answer.kind == Kind::Finished) return;
      if (answer.kind == Kind::Wait) {
        std::this_thread::sleep_for(answer.retryAfter);
        continue;
      }
      const int i = std::stoi(answer.lease->address.substr(answer.lease->address.rfind('/') + 1));
      CrawlPageYield yield;
      for (const int child : {2 * i + 1, 2 * i + 2}) {
        if (child < kPages) yield.links.push_back(page(child));
      }
      yield.links.push_back(page(0));
      {
        std::lock_guard lock(mutex);
        ++loads[answer.lease->address];
      }
      EXPECT_TRUE(frontier.Complete(*answer.lease, yield));
    }
  };
  std::thread one(work, "host:1");
  std::thread two(work, "host:2");
  one.join();
  two.join();

  EXPECT_EQ(loads.size(), static_cast<std::size_t>(kPages));
  for (const auto& [address, times] : loads) EXPECT_EQ(times, 1) << address;
  const CrawlCounts counts = CountsOf(*std::make_unique<SqliteCrawlFrontier>(file, Worker("look")));
  EXPECT_EQ(counts.done, kPages);
  EXPECT_EQ(counts.queued + counts.leased + counts.failed, 0);
}

// Workers started together on a file none of them has made yet: one makes
// the tables, and none may take the half-made file for another program's.
TEST(SqliteCrawlFrontierTest, WorkersOpeningOneNewFileAtOnceAllGetTheFrontier) {
  test::ScratchDir folder;
  for (int round = 0; round < 50; ++round) {
    const std::filesystem::path file = folder / ("new" + std::to_string(round) + ".db");
    std::vector<std::string> refusals;
    std::mutex mutex;
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
      workers.emplace_back([&, w] {
        try {
          SqliteCrawlFrontier(file, Worker("host:" + std::to_string(w))).Add({"http://a.test/"});
        } catch (const CrawlStoreError& error) {
          std::lock_guard lock(mutex);
          refusals.push_back(error.what());
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(refusals, std::vector<std::string>{}) << "round " << round;
  }
}

}  // namespace
}  // namespace sarvex
