// The PostgreSQL frontier beyond the cases every store shares: passwords kept
// out of messages, the tables' version, many workers on one crawl, a server
// that goes away.
#include "harvest/frontier/postgres_crawl_frontier.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "harvest/frontier/connection_text.h"
#include "tests/support/throwaway_postgres.h"

namespace sarvex {
namespace {

using namespace std::chrono_literals;
using Kind = CrawlLeaseAnswer::Kind;
using test::ThrowawayPostgres;

// The message of the CrawlStoreError `open` throws.
template <typename Call>
std::string StoreErrorOf(Call&& call) {
  try {
    call();
  } catch (const CrawlStoreError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no CrawlStoreError";
  return {};
}

struct HiddenPasswordCase {
  std::string name;
  std::string given;
  std::string shown;
};

void PrintTo(const HiddenPasswordCase& given, std::ostream* out) { *out << given.given; }

class ConnectionTextTest : public testing::TestWithParam<HiddenPasswordCase> {};

TEST_P(ConnectionTextTest, ThePasswordIsHidden) {
  EXPECT_EQ(ConnectionTextWithoutPassword(GetParam().given), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConnectionTextTest,
    testing::Values(
        HiddenPasswordCase{"uri_user", "postgresql://crawler:s3cret@db.example:5432/crawls",
                           "postgresql://crawler:***@db.example:5432/crawls"},
        HiddenPasswordCase{"uri_user_and_parameter", "postgres://crawler:s3cret@/crawls?host=/run/pg&password=other&x=1",
                           "postgres://crawler:***@/crawls?host=/run/pg&password=***&x=1"},
        HiddenPasswordCase{"uri_parameter", "postgresql://crawler@db.example/crawls?password=s3cret",
                           "postgresql://crawler@db.example/crawls?password=***"},
        // An "@" after the first "/" is no user information.
        HiddenPasswordCase{"uri_at_in_path", "postgresql://db.example/a:b@c",
                           "postgresql://db.example/a:b@c"},
        HiddenPasswordCase{"key_value", "host=db.example password=s3cret dbname=crawls",
                           "host=db.example password=*** dbname=crawls"},
        HiddenPasswordCase{"key_value_quoted", "password = 'it\\'s secret' host=h",
                           "password = *** host=h"}),
    [](const auto& info) { return info.param.name; });

TEST(ConnectionText, APasswordRepeatedInAMessageIsHidden) {
  EXPECT_EQ(MessageWithoutPassword("login as crawler with p@ss w@rd failed",
                                   "postgresql://crawler:p%40ss@h/d"),
            "login as crawler with *** w@rd failed");
}

class PostgresCrawlFrontierTest : public testing::Test {
 protected:
  static CrawlFrontierOptions Worker(std::string name) {
    CrawlFrontierOptions options;
    options.worker = std::move(name);
    return options;
  }
};

TEST_F(PostgresCrawlFrontierTest, ARefusedConnectionNamesTheServerWithoutItsPassword) {
  ThrowawayPostgres& server = ThrowawayPostgres::Shared();
  const std::string password = "Pw7-right-one";
  std::string wrongPassword = server.UriWithPassword("guarded", password);
  wrongPassword.replace(wrongPassword.find(password), password.size(), "Pw7-wrong-one");
  const std::vector<std::string> refused = {
      wrongPassword,
      "postgresql://crawler:Pw7-wrong-one@/crawls?host=/nonexistent/socket/folder",
      "postgresql://crawler:Pw7-wrong-one@127.0.0.1:1/crawls",
      "host=127.0.0.1 port=1 user=crawler password=Pw7-wrong-one",
  };
  for (const std::string& uri : refused) {
    const std::string message = StoreErrorOf([&] { PostgresCrawlFrontier(uri, Worker("w")); });
    EXPECT_EQ(message.find("Pw7"), std::string::npos) << message;
    EXPECT_NE(message.find("***"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot connect"), std::string::npos) << message;
  }
  // The right password gets in, where the role may not make the tables: the
  // server's refusal does not show the password either.
  const std::string message = StoreErrorOf(
      [&] { PostgresCrawlFrontier(server.UriWithPassword("guarded2", password), Worker("w")); });
  EXPECT_NE(message.find("permission denied"), std::string::npos) << message;
  EXPECT_EQ(message.find(password), std::string::npos) << message;
}

TEST_F(PostgresCrawlFrontierTest, TablesOfAnUnknownVersionAreRefusedAndLeftAsTheyAre) {
  ThrowawayPostgres& server = ThrowawayPostgres::Shared();
  const std::string name = server.NewDatabase();
  const std::string database = server.Uri(name);
  PostgresCrawlFrontier(database, Worker("w")).Add({"http://a.test/"});
  server.Execute("UPDATE sarvex_frontier_version SET version = 99", name);
  const std::string message = StoreErrorOf([&] { PostgresCrawlFrontier(database, Worker("w")); });
  EXPECT_NE(message.find("version 99"), std::string::npos) << message;
  server.Execute("UPDATE sarvex_frontier_version SET version = 1", name);
  EXPECT_EQ(PostgresCrawlFrontier(database, Worker("w")).Status().at(0).queued, 1);
}

// A site of pages 0..n-1 on a few hosts: page i links to 2i+1 and 2i+2, back to
// page 0 and to itself in capitals; each page yields a line and the contact of
// one of a few companies, which many pages repeat.
struct TreeSite {
  int pages = 0;
  int hosts = 1;
  static constexpr int kCompanies = 17;

  std::string Address(int page) const {
    return "http://h" + std::to_string(page % hosts) + ".test/p" + std::to_string(page);
  }
  int PageOf(const std::string& address) const {
    return std::stoi(address.substr(address.rfind("/p") + 2));
  }
  CrawlPageYield YieldOf(int page) const {
    CrawlPageYield yield;
    for (const int link : {2 * page + 1, 2 * page + 2, 0}) {
      if (link < pages) yield.links.push_back(Address(link));
    }
    std::string upper = Address(page);
    upper[0] = 'H';
    yield.links.push_back(upper);
    SourcedContact contact;
    contact.record.Company = "\xb9\xab\xcb\xbe" + std::to_string(page % kCompanies);
    contact.record.Phone = "010-" + std::to_string(page % kCompanies);
    contact.source.kind = HarvestSourceKind::Crawl;
    contact.source.address = Address(page);
    yield.contacts = {contact};
    yield.lines = {{"line " + std::to_string(page), contact.source}};
    return yield;
  }
};

// When a worker held a lease of a host: between sending the lease and its answer.
struct LeaseSpan {
  std::chrono::steady_clock::time_point asked, answered;
};

struct DrainCase {
  std::string name;
  TreeSite site;
  std::chrono::milliseconds hostDelay{0};
};

void PrintTo(const DrainCase& given, std::ostream* out) { *out << given.name; }

class FourWorkersTest : public testing::TestWithParam<DrainCase> {};

TEST_P(FourWorkersTest, DrainACrawlWithEveryPageDoneOnceAndNoContactTwice) {
  const TreeSite site = GetParam().site;
  ThrowawayPostgres& server = ThrowawayPostgres::Shared();
  const std::string database = server.Uri(server.NewDatabase());
  std::mutex mutex;
  std::map<int, int> completions;                     // page -> times completed
  std::map<std::string, std::vector<LeaseSpan>> spans;  // host -> its leases
  std::vector<std::string> faults;
  const auto work = [&](int number) {
    try {
      CrawlFrontierOptions options;
      options.worker = "worker" + std::to_string(number);
      options.hostDelay = GetParam().hostDelay;
      // All four make the tables of the empty database at once.
      PostgresCrawlFrontier frontier(database, options);
      frontier.Add({site.Address(0)});
      for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        const CrawlLeaseAnswer answer = frontier.Lease();
        const auto answered = std::chrono::steady_clock::now();
        if (answer.kind == Kind::Finished) return;
        if (answer.kind == Kind::Wait) {
          std::this_thread::sleep_for(answer.retryAfter);
          continue;
        }
        const int page = site.PageOf(answer.lease->address);
        if (!frontier.Complete(*answer.lease, site.YieldOf(page))) throw CrawlStoreError("lost a lease");
        const std::lock_guard lock(mutex);
        ++completions[page];
        spans["h" + std::to_string(page % site.hosts)].push_back({asked, answered});
      }
    } catch (const std::exception& error) {
      const std::lock_guard lock(mutex);
      faults.push_back(error.what());
    }
  };
  std::vector<std::thread> workers;
  for (int number = 1; number <= 4; ++number) workers.emplace_back(work, number);
  for (std::thread& worker : workers) worker.join();
  ASSERT_EQ(faults, std::vector<std::string>{});

  ASSERT_EQ(completions.size(), static_cast<std::size_t>(site.pages));
  for (const auto& [page, times] : completions) EXPECT_EQ(times, 1) << "page " << page;
  PostgresCrawlFrontier frontier(database, CrawlFrontierOptions{});
  const CrawlCounts counts = frontier.Status().at(0);
  EXPECT_EQ(counts.done, site.pages);
  EXPECT_EQ(counts.queued + counts.leased + counts.failed, 0);
  const std::vector<SourcedContact> contacts = frontier.Contacts();
  std::set<std::string> keys;
  for (const SourcedContact& contact : contacts) {
    EXPECT_TRUE(keys.insert(ContactKey(contact.record)).second) << contact.record.Company;
    EXPECT_TRUE(contact.worker.starts_with("worker")) << contact.worker;
  }
  EXPECT_EQ(contacts.size(), static_cast<std::size_t>(TreeSite::kCompanies));
  EXPECT_EQ(frontier.Lines().size(), static_cast<std::size_t>(site.pages));
  // Of any two leases of one host, the later was given at least the host delay
  // after the earlier, by the server's clock, which ran between asking and
  // answer of each.
  for (const auto& [host, leases] : spans) {
    for (std::size_t i = 0; i < leases.size(); ++i) {
      for (std::size_t j = i + 1; j < leases.size(); ++j) {
        const auto apart = std::max(leases[j].answered - leases[i].asked,
                                    leases[i].answered - leases[j].asked);
        EXPECT_GE(apart, GetParam().hostDelay) << host << " leases " << i << " and " << j;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crawls, FourWorkersTest,
    testing::Values(DrainCase{"without_host_delay", TreeSite{400, 7}, 0ms},
                    DrainCase{"with_host_delay", TreeSite{60, 6}, 40ms}),
    [](const auto& info) { return info.param.name; });

TEST_F(PostgresCrawlFrontierTest, AServerGoneMidCrawlFailsEveryCallAndKeepsWhatWasCommitted) {
  ThrowawayPostgres server;
  const std::string database = server.Uri(server.NewDatabase());
  auto frontier = std::make_unique<PostgresCrawlFrontier>(database, Worker("w"));
  frontier->Add({"http://a.test/", "http://b.test/", "http://c.test/"});
  ASSERT_TRUE(frontier->Complete(*frontier->Lease().lease, {}));
  const CrawlLease held = *frontier->Lease().lease;
  server.Stop();

  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::function<void()>> calls = {
      [&] { frontier->Lease(); },
      [&] { frontier->Renew(held); },
      [&] { frontier->Complete(held, {}); },
      [&] { frontier->Fail(held, "gone"); },
      [&] { frontier->Add({"http://d.test/"}); },
      [&] { frontier->Status(); },
      [&] { frontier->Contacts(); },
      [&] { frontier->Lines(); },
  };
  for (const auto& call : calls) {
    const std::string message = StoreErrorOf(call);
    EXPECT_NE(message.find("PostgreSQL frontier postgresql:///"), std::string::npos) << message;
    EXPECT_NE(message.find("lost"), std::string::npos) << message;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  server.Start();
  const CrawlCounts counts = PostgresCrawlFrontier(database, Worker("w2")).Status().at(0);
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(counts.leased, 1);
  EXPECT_EQ(counts.queued, 1);
}

}  // namespace
}  // namespace sarvex
