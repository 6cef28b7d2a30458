// The crawl's frontier, the same cases against every store.
#include "harvest/frontier/crawl_frontier.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/harvest/frontier/crawl_frontier_stores.h"

namespace sarvex {
namespace {

using namespace std::chrono_literals;
using Kind = CrawlLeaseAnswer::Kind;
using Lines = std::vector<std::string>;

class CrawlFrontierTest : public testing::TestWithParam<test::FrontierStoreKind> {
 protected:
  void SetUp() override { store_ = GetParam().make(); }

  std::unique_ptr<CrawlFrontier> Open(CrawlFrontierOptions options = {}) {
    if (options.worker.empty()) options.worker = "test:" + std::to_string(++workers_);
    return store_->Open(options);
  }
  static CrawlLease Leased(CrawlFrontier& frontier) {
    CrawlLeaseAnswer answer = frontier.Lease();
    EXPECT_EQ(answer.kind, Kind::Leased);
    return answer.lease.value_or(CrawlLease{});
  }
  // Leases and completes every address, each with no yield; the addresses in
  // the order they were leased.
  static Lines Drain(CrawlFrontier& frontier) {
    Lines order;
    for (CrawlLeaseAnswer answer = frontier.Lease(); answer.kind == Kind::Leased;
         answer = frontier.Lease()) {
      order.push_back(answer.lease->address);
      EXPECT_TRUE(frontier.Complete(*answer.lease, {}));
    }
    return order;
  }
  static CrawlCounts Counts(CrawlFrontier& frontier, const std::string& crawl = "default") {
    for (const CrawlCounts& counts : frontier.Status()) {
      if (counts.crawlName == crawl) return counts;
    }
    ADD_FAILURE() << "no crawl " << crawl;
    return {};
  }
  static SourcedContact ContactOf(std::string company, std::string phone, std::string page) {
    SourcedContact contact;
    contact.record.Company = std::move(company);
    contact.record.Phone = std::move(phone);
    contact.source.kind = HarvestSourceKind::Crawl;
    contact.source.address = std::move(page);
    contact.source.time = 1'765'000'000;
    return contact;
  }

  std::unique_ptr<test::FrontierStore> store_;
  int workers_ = 0;
};

TEST_P(CrawlFrontierTest, AnAddressIsQueuedOnceWithItsLetterCaseAndLeasedInOrder) {
  auto frontier = Open();
  EXPECT_EQ(frontier->Add({"http://A.test/Path", "http://a.test/path", " ", "", "http://b.test/",
                           "HTTP://B.TEST/", "http://c.test/\xb9\xab\xcb\xbe"}),
            3u);
  EXPECT_EQ(Drain(*frontier),
            (Lines{"http://A.test/Path", "http://b.test/", "http://c.test/\xb9\xab\xcb\xbe"}));
  // Done, leased or failed addresses are never queued again.
  EXPECT_EQ(frontier->Add({"http://a.TEST/PATH", "http://d.test/"}), 1u);
  EXPECT_EQ(Drain(*frontier), Lines{"http://d.test/"});
  EXPECT_EQ(frontier->Lease().kind, Kind::Finished);
}

TEST_P(CrawlFrontierTest, ACompletedPageQueuesItsLinksAndItsRedirectTarget) {
  auto frontier = Open();
  frontier->Add({"http://s.test/"});
  const CrawlLease lease = Leased(*frontier);
  CrawlPageYield yield;
  yield.loadedAddress = "http://s.test/home";
  yield.links = {"http://s.test/a", "http://S.test/HOME", "http://s.test/", "http://s.test/b",
                 "http://s.test/A"};
  ASSERT_TRUE(frontier->Complete(lease, yield));
  EXPECT_EQ(Drain(*frontier), (Lines{"http://s.test/a", "http://s.test/b"}));
  const CrawlCounts counts = Counts(*frontier);
  EXPECT_EQ(counts.done, 4);  // the redirect target counts as done
  EXPECT_EQ(counts.queued + counts.leased + counts.failed, 0);
}

TEST_P(CrawlFrontierTest, WhileALeaseIsOutTheCrawlWaitsAndThenFinishes) {
  auto frontier = Open();
  frontier->Add({"http://a.test/"});
  const CrawlLease lease = Leased(*frontier);
  const CrawlLeaseAnswer waiting = frontier->Lease();
  EXPECT_EQ(waiting.kind, Kind::Wait);
  EXPECT_GT(waiting.retryAfter, 0ms);
  EXPECT_TRUE(frontier->Renew(lease));
  CrawlPageYield yield;
  yield.links = {"http://a.test/next"};
  ASSERT_TRUE(frontier->Complete(lease, yield));
  EXPECT_EQ(Drain(*frontier), Lines{"http://a.test/next"});
  EXPECT_EQ(frontier->Lease().kind, Kind::Finished);
}

TEST_P(CrawlFrontierTest, AnExpiredLeaseIsLeasedAgainAndItsOldTokenStoresNothing) {
  CrawlFrontierOptions options;
  options.lease = 150ms;
  auto frontier = Open(options);
  frontier->Add({"http://a.test/"});
  const CrawlLease first = Leased(*frontier);
  EXPECT_EQ(first.attempt, 1);
  std::this_thread::sleep_for(250ms);
  EXPECT_FALSE(frontier->Renew(first));
  const CrawlLease second = Leased(*frontier);
  EXPECT_EQ(second.address, "http://a.test/");
  EXPECT_EQ(second.attempt, 2);
  EXPECT_NE(second.token, first.token);

  CrawlPageYield yield;
  yield.links = {"http://a.test/late"};
  yield.contacts = {ContactOf("A", "010-1", "http://a.test/")};
  EXPECT_FALSE(frontier->Complete(first, yield));
  EXPECT_FALSE(frontier->Fail(first, "late"));
  EXPECT_TRUE(frontier->Contacts().empty());
  EXPECT_TRUE(frontier->Complete(second, {}));
  EXPECT_EQ(frontier->Lease().kind, Kind::Finished);
  EXPECT_EQ(Counts(*frontier).done, 1);
}

TEST_P(CrawlFrontierTest, ARenewedLeaseOutlivesItsFirstTime) {
  CrawlFrontierOptions options;
  options.lease = 300ms;
  auto frontier = Open(options);
  frontier->Add({"http://a.test/"});
  const CrawlLease lease = Leased(*frontier);
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(120ms);
    ASSERT_TRUE(frontier->Renew(lease)) << i;
  }
  EXPECT_TRUE(frontier->Complete(lease, {}));
}

TEST_P(CrawlFrontierTest, AFailingAddressIsTriedMaxAttemptsTimesThenFailed) {
  CrawlFrontierOptions options;
  options.maxAttempts = 3;
  options.lease = 150ms;
  auto frontier = Open(options);
  frontier->Add({"http://dead.test/", "http://ok.test/"});
  // Two failures, then an expired lease: the third attempt ends it.
  CrawlLease lease = Leased(*frontier);
  EXPECT_EQ(lease.address, "http://dead.test/");
  EXPECT_TRUE(frontier->Fail(lease, "refused"));
  lease = Leased(*frontier);
  EXPECT_EQ(lease.address, "http://dead.test/");  // queued again in its old place
  EXPECT_EQ(lease.attempt, 2);
  EXPECT_TRUE(frontier->Fail(lease, "refused"));
  lease = Leased(*frontier);
  EXPECT_EQ(lease.attempt, 3);
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(Drain(*frontier), Lines{"http://ok.test/"});
  const CrawlCounts counts = Counts(*frontier);
  EXPECT_EQ(counts.failed, 1);
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(frontier->Add({"http://DEAD.test/"}), 0u);
}

TEST_P(CrawlFrontierTest, ContactsAreStoredOncePerKeyWithTheirSourceAndLinesAsTheyCame) {
  auto frontier = Open();
  frontier->Add({"http://a.test/", "http://b.test/"});
  CrawlPageYield first;
  first.contacts = {ContactOf("\xb9\xab\xcb\xbe", "010-12345678", "http://a.test/"),
                    ContactOf("B", "021-1", "http://a.test/")};
  first.lines = {{"line 1", first.contacts[0].source}, {"line 1", first.contacts[0].source}};
  ASSERT_TRUE(frontier->Complete(Leased(*frontier), first));
  CrawlPageYield second;
  SourcedContact again = ContactOf("\xb9\xab\xcb\xbe", "010-12345678", "http://b.test/");
  again.record.Fax = "010-999";  // not part of the key
  second.contacts = {again, ContactOf("C", "0755-1", "http://b.test/")};
  ASSERT_TRUE(frontier->Complete(Leased(*frontier), second));

  const std::vector<SourcedContact> stored = frontier->Contacts();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].record, first.contacts[0].record);
  EXPECT_EQ(stored[0].source, first.contacts[0].source);
  EXPECT_EQ(stored[1].record.Company, "B");
  EXPECT_EQ(stored[2].record.Company, "C");
  EXPECT_EQ(stored[2].source.address, "http://b.test/");
  EXPECT_EQ(frontier->Lines().size(), 2u);
}

TEST_P(CrawlFrontierTest, WithAHostDelayTheHostThatWaitedLongestGoesFirst) {
  CrawlFrontierOptions options;
  options.hostDelay = 300ms;
  auto frontier = Open(options);
  frontier->Add(
      {"http://big.test/1", "http://big.test/2", "http://big.test/3", "http://small.test:8080/1"});
  const CrawlLease first = Leased(*frontier);
  const CrawlLease second = Leased(*frontier);
  EXPECT_EQ(first.address, "http://big.test/1");
  EXPECT_EQ(second.address, "http://small.test:8080/1");
  const CrawlLeaseAnswer early = frontier->Lease();
  EXPECT_EQ(early.kind, Kind::Wait);
  EXPECT_GT(early.retryAfter, 0ms);
  EXPECT_LE(early.retryAfter, 300ms);
  std::this_thread::sleep_for(early.retryAfter + 20ms);
  EXPECT_EQ(Leased(*frontier).address, "http://big.test/2");
}

TEST_P(CrawlFrontierTest, WithAHostDelayAFailedAndAnExpiredLeaseAreLeasedAgain) {
  CrawlFrontierOptions options;
  options.hostDelay = 30ms;
  options.lease = 150ms;
  auto frontier = Open(options);
  frontier->Add({"http://a.test/"});
  EXPECT_TRUE(frontier->Fail(Leased(*frontier), "refused"));
  std::this_thread::sleep_for(options.hostDelay + 10ms);
  EXPECT_EQ(Leased(*frontier).attempt, 2);
  std::this_thread::sleep_for(options.lease + 100ms);
  const CrawlLease third = Leased(*frontier);
  EXPECT_EQ(third.attempt, 3);
  EXPECT_TRUE(frontier->Complete(third, {}));
  EXPECT_EQ(frontier->Lease().kind, Kind::Finished);
}

TEST_P(CrawlFrontierTest, AHostQueuedAgainAfterItsQueueRanOutKeepsItsPlaceInTheWaitingOrder) {
  CrawlFrontierOptions options;
  options.hostDelay = 50ms;
  auto frontier = Open(options);
  const auto leasedAfterTheDelay = [&] {
    std::this_thread::sleep_for(options.hostDelay + 10ms);
    return Leased(*frontier);
  };
  frontier->Add({"http://a.test/1"});
  ASSERT_TRUE(frontier->Complete(Leased(*frontier), {}));  // a has nothing queued now
  frontier->Add({"http://b.test/1", "http://b.test/2"});
  ASSERT_TRUE(frontier->Complete(Leased(*frontier), {}));
  const CrawlLease b2 = leasedAfterTheDelay();
  EXPECT_EQ(b2.address, "http://b.test/2");
  CrawlPageYield yield;
  yield.links = {"http://b.test/3", "http://a.test/2"};
  ASSERT_TRUE(frontier->Complete(b2, yield));
  EXPECT_EQ(leasedAfterTheDelay().address, "http://a.test/2");  // a has waited since its first
  EXPECT_EQ(leasedAfterTheDelay().address, "http://b.test/3");
}

TEST_P(CrawlFrontierTest, CrawlsOfOneStoreAreKeptApart) {
  CrawlFrontierOptions one;
  one.crawlName = "one";
  auto first = Open(one);
  first->Add({"http://a.test/"});
  ASSERT_TRUE(first->Complete(Leased(*first), {}));
  if (!GetParam().shared) return;  // one crawl per store in memory
  CrawlFrontierOptions two;
  two.crawlName = "two";
  auto second = Open(two);
  EXPECT_EQ(second->Add({"http://a.test/"}), 1u);
  EXPECT_EQ(Counts(*second, "one").done, 1);
  EXPECT_EQ(Counts(*second, "two").queued, 1);
  EXPECT_TRUE(second->Contacts().empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, CrawlFrontierTest, testing::ValuesIn(test::FrontierStoreKinds()),
                         [](const auto& info) { return info.param.name; });

// The cases of stores that many workers share.
class SharedCrawlFrontierTest : public CrawlFrontierTest {};

TEST_P(SharedCrawlFrontierTest, TwoWorkersNeverHoldOneAddress) {
  auto one = Open();
  auto two = Open();
  one->Add({"http://a.test/", "http://b.test/"});
  const CrawlLease a = Leased(*one);
  const CrawlLease b = Leased(*two);
  EXPECT_NE(a.address, b.address);
  EXPECT_EQ(one->Lease().kind, Kind::Wait);
  EXPECT_FALSE(two->Complete(CrawlLease{a.id, a.address, b.token, 1}, {}));
  EXPECT_TRUE(one->Complete(a, {}));
  EXPECT_TRUE(two->Complete(b, {}));
  EXPECT_EQ(one->Lease().kind, Kind::Finished);
}

INSTANTIATE_TEST_SUITE_P(SharedStores, SharedCrawlFrontierTest,
                         testing::ValuesIn(test::SharedFrontierStoreKinds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sarvex
