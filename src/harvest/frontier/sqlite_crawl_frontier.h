#pragma once
// The frontier of a crawl kept in an SQLite file (sarvex-harvest --crawl
// --frontier FILE.db): a crawl stopped, killed or started again with the same
// file and crawl name goes on where it stopped, and several workers on one
// machine may share the file. Each call is one transaction of its own, so none
// is held while a page loads.
//
// Lease expiries and host delays are times on the machine's clock (unix
// milliseconds), so a lease outlives the process that took it: a killed
// worker's lease runs out and the address is leased again, its attempt counted.
//
// Addresses, texts and names are stored as the bytes given (GBK stays GBK).
// Faults are thrown as CrawlStoreError naming the file.

#include <filesystem>

#include "harvest/frontier/crawl_frontier.h"
#include "harvest/frontier/sqlite_frontier_file.h"

namespace sarvex {

class SqliteCrawlFrontier : public CrawlFrontier {
 public:
  // Opens the frontier file, making it when missing (see FrontierDatabase).
  SqliteCrawlFrontier(std::filesystem::path file, CrawlFrontierOptions options);

  std::size_t Add(const std::vector<std::string>& addresses) override;
  CrawlLeaseAnswer Lease() override;
  bool Renew(const CrawlLease& lease) override;
  bool Complete(const CrawlLease& lease, const CrawlPageYield& yield) override;
  bool Fail(const CrawlLease& lease, const std::string& reason) override;
  // Leases that ran out count as queued again, or failed after their last
  // attempt (by this worker's maxAttempts), as the next lease will find them.
  std::vector<CrawlCounts> Status() override;
  std::vector<SourcedContact> Contacts() override;
  std::vector<SourcedLine> Lines() override;

 private:
  // The crawl's number in the file, looked up while it has none; false while
  // the file holds no such crawl (nothing was added to it yet).
  bool FindCrawl();
  // Queues (or, with `done`, marks done) an address the crawl has not seen;
  // whether it was new. Inside a write transaction, with the crawl found.
  bool Insert(const std::string& address, bool done);
  std::int64_t HostId(const std::string& host);
  void ExpireLeases(std::int64_t now);
  // The queued address to lease next, or 0 with `wait` set while every host's
  // delay runs, or 0 with `wait` zero when nothing is queued.
  std::int64_t NextQueued(std::int64_t now, std::int64_t& wait);
  CrawlLease LeaseAddress(std::int64_t id, std::int64_t now);
  void StoreYield(const CrawlPageYield& yield);

  const CrawlFrontierOptions options_;
  FrontierDatabase db_;
  std::int64_t crawl_ = 0;
  SqliteStatement findCrawl_, addCrawl_, findHost_, addHost_, knownAddress_, addAddress_;
  SqliteStatement failExpired_, requeueExpired_, firstQueued_, readyHost_, longestWait_;
  SqliteStatement soonestExpiry_, readAddress_, lease_, hostLeased_;
  SqliteStatement renew_, complete_, fail_, addLine_, addContact_;
  SqliteStatement crawls_, stateCounts_, expiredCounts_, recentlyDone_, contacts_, lines_;
};

}  // namespace sarvex
