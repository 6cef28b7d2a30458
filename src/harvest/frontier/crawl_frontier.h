#pragma once
// A crawl's frontier: the addresses the crawl has queued, those a worker is
// loading (leased to it until a time), those done and those that failed, with
// what each done page yielded. One object serves one named crawl of its store;
// the store may hold many crawls.
//
// The crawl's rules hold in every store: only addresses that passed the crawl's
// word rule reach Add (CrawlLinksOf), an address queued, leased, done or failed
// before is never queued again (ASCII letter case ignored), and an address is
// kept with its letter case. Addresses and texts are GBK.
//
// Stores: in memory (one process, gone with it), an SQLite file (one machine,
// resumable) and PostgreSQL (many workers on many machines). Their faults are
// thrown as CrawlStoreError, whose text never holds a password.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contacts/contact_record.h"
#include "contacts/harvest_source.h"

namespace sarvex {

class CrawlStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CrawlFrontierOptions {
  std::string crawlName = "default";
  std::string worker;  // who leases: "<host name>:<process id>"
  // How long a lease lasts unless renewed; an expired lease is queued again.
  std::chrono::milliseconds lease{60'000};
  // Leases of one address, expired or failed, before it is marked failed.
  int maxAttempts = 3;
  // The least time between two leases of addresses of one host (across all
  // workers, by the store's clock).
  std::chrono::milliseconds hostDelay{0};
};

// An address leased to this worker.
struct CrawlLease {
  std::int64_t id = 0;  // the store's number for the address in its crawl
  std::string address;  // as queued
  std::string token;    // this lease's own: an expired lease no longer completes
  int attempt = 1;      // 1 on an address's first lease
};

struct CrawlLeaseAnswer {
  enum class Kind {
    Leased,    // lease holds the address to load
    Wait,      // nothing may be leased now: a host's delay runs, or other
               // workers hold leases that may yet queue links or expire
    Finished,  // nothing of the crawl is queued or leased
  };
  Kind kind = Kind::Finished;
  std::optional<CrawlLease> lease;       // with Leased
  std::chrono::milliseconds retryAfter{};  // with Wait: when to ask again
};

struct SourcedLine {
  std::string line;
  HarvestSource source;
};

struct SourcedContact {
  ContactRecord record;
  HarvestSource source;
  std::string worker;  // the worker whose page yielded it; empty in memory
};

// What a loaded page yielded, stored with its lease in one transaction.
struct CrawlPageYield {
  // The address the browser ended at when it differs from the leased one
  // (a redirect): it counts as done too, so no link queues it again.
  std::string loadedAddress;
  std::vector<std::string> links;  // in document order, as CrawlLinksOf gives them
  std::vector<SourcedLine> lines;
  std::vector<SourcedContact> contacts;
};

struct CrawlCounts {
  std::string crawlName;
  std::int64_t queued = 0;
  std::int64_t leased = 0;
  std::int64_t done = 0;
  std::int64_t failed = 0;
  double pagesPerMinute = 0;  // pages done in the last minute of the crawl's work
};

class CrawlFrontier {
 public:
  virtual ~CrawlFrontier() = default;

  // Queues, in order, each address this crawl has not seen before (letter case
  // ignored; blank ones never); returns how many were queued.
  virtual std::size_t Add(const std::vector<std::string>& addresses) = 0;

  // Leases the next address: expired leases are queued again first (in their
  // old places), then the first queued address is leased; with a host delay,
  // of the hosts whose delay has run the one that has waited longest gives its
  // first queued address.
  virtual CrawlLeaseAnswer Lease() = 0;

  // Extends a lease by the lease time; false when it is no longer this worker's
  // (it expired and was queued again or leased to another).
  virtual bool Renew(const CrawlLease& lease) = 0;

  // In one transaction: the address is done, its lines and contacts are stored
  // (a contact whose ContactKey the crawl holds already is not stored again)
  // and its links queued as Add queues them. False, and nothing stored, when
  // the lease is no longer this worker's.
  virtual bool Complete(const CrawlLease& lease, const CrawlPageYield& yield) = 0;

  // The page could not be loaded: queued again, or failed with `reason` once
  // it has had maxAttempts leases. False when the lease is no longer this
  // worker's.
  virtual bool Fail(const CrawlLease& lease, const std::string& reason) = 0;

  // Every crawl of the store, by name.
  virtual std::vector<CrawlCounts> Status() = 0;

  // This crawl's stored contacts and lines, in the order they were stored.
  virtual std::vector<SourcedContact> Contacts() = 0;
  virtual std::vector<SourcedLine> Lines() = 0;
};

}  // namespace sarvex
