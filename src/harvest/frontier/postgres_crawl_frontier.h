#pragma once
// The frontier of a crawl shared by many sarvex-harvest workers on many
// machines: a PostgreSQL database (--frontier postgresql://...). Leases and
// host delays run on the server's clock; each call is one transaction, so a
// worker that dies loses nothing it committed. Nothing per address is kept in
// the process: the queue and the visited set live on the server.
//
// One object holds one connection and serves one thread.

#include <chrono>
#include <memory>
#include <optional>

#include "harvest/frontier/crawl_frontier.h"
#include "harvest/frontier/postgres_connection.h"

namespace sarvex {

class PostgresCrawlFrontier : public CrawlFrontier {
 public:
  // Connects to `where` (a libpq URI or key=value text) and makes the tables
  // when the database has none; the crawl is made by its first Add, so that
  // reading a store adds no crawl to it. Throws CrawlStoreError.
  PostgresCrawlFrontier(std::string where, CrawlFrontierOptions options);

  std::size_t Add(const std::vector<std::string>& addresses) override;
  CrawlLeaseAnswer Lease() override;
  bool Renew(const CrawlLease& lease) override;
  bool Complete(const CrawlLease& lease, const CrawlPageYield& yield) override;
  bool Fail(const CrawlLease& lease, const std::string& reason) override;
  std::vector<CrawlCounts> Status() override;
  std::vector<SourcedContact> Contacts() override;
  std::vector<SourcedLine> Lines() override;

 private:
  using Clock = std::chrono::steady_clock;
  // An address to store: queued, or done (a redirect's target).
  struct NewAddress {
    std::string_view address;
    bool done = false;
  };

  // Finds the crawl's number, making the crawl when `make`; whether it exists.
  bool FindCrawl(bool make);
  // Stores the addresses the crawl has not seen; how many it stored.
  std::size_t Insert(const std::vector<NewAddress>& addresses);
  void InsertLines(const std::vector<SourcedLine>& lines);
  void InsertContacts(const std::vector<SourcedContact>& contacts);
  std::optional<CrawlLease> LeaseQueued();
  // Expired leases are queued again, or failed after their last attempt;
  // how many there were.
  std::int64_t ReapExpiredLeases();
  // Notes what a statement that queued addresses answered (COUNT_QUEUED_INTO_HOSTS):
  // a host that had nothing queued may wait longer than any past waitedFrom_.
  // How many addresses the statement changed.
  std::int64_t NoteQueued(const PostgresRows& counts);
  // Searches for waiting hosts, or for them and queued addresses, from the start again.
  void WaitedFromStart();
  void SearchFromStart();
  // The answer when nothing could be leased.
  CrawlLeaseAnswer WaitOrFinished();
  // $1, $2 and $3 of a statement that changes a lease only while this worker
  // holds it: the address, the crawl and the token.
  PostgresValues HeldLease(const CrawlLease& lease) const;

  const CrawlFrontierOptions options_;
  PostgresConnection connection_;
  std::int64_t crawl_ = 0;  // 0 until the crawl exists
  Clock::time_point lastReap_{};
  // Below this id nothing is queued, as far as this worker knows: the first
  // queued address is looked for from here, not past the index entries of every
  // address leased since the server last cleaned them up. Addresses another
  // worker queues below it (its links, committed late; a lease it failed) are
  // found when the search starts from 0 again: with each look for expired
  // leases, and whenever nothing is found above.
  std::int64_t queuedFrom_ = 0;
  // The same for hosts with a host delay: the place in the waiting order (last
  // lease, id) of the host this worker leased from last, the oldest then. Hosts
  // waiting longer are looked for past it, not past the index entries of every
  // host leased since the server last cleaned them up. Hosts that get queued
  // addresses after having none (or that another worker had locked) may come
  // before it: this worker starts from the first host again when it queues
  // into such a host itself, with each look for expired leases, and whenever
  // nothing is found past it.
  std::string waitedFrom_ = "-infinity";
  std::int64_t waitedFromHost_ = 0;
};

std::unique_ptr<CrawlFrontier> OpenPostgresCrawlFrontier(const std::string& uri,
                                                        const CrawlFrontierOptions& options);

}  // namespace sarvex
