#pragma once
// The frontier of a crawl that lives and ends with its process: sarvex-harvest's
// crawl without --frontier. Leases and host delays run on the process's steady
// clock.

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "harvest/frontier/crawl_frontier.h"

namespace sarvex {

class MemoryCrawlFrontier : public CrawlFrontier {
 public:
  explicit MemoryCrawlFrontier(CrawlFrontierOptions options);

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
  enum class State { Queued, Leased, Done, Failed };
  struct Entry {
    std::string address;
    std::string host;
    State state = State::Queued;
    int attempts = 0;  // leases so far
    std::string token;
    Clock::time_point expiry;
    std::string reason;  // why it failed
  };
  struct HostTimes {
    Clock::time_point lastLease{};  // the epoch: never leased
    std::set<std::int64_t> queued;  // ids, oldest first
  };

  void Queue(std::int64_t id);
  // The entry of a lease still this worker's, or null.
  Entry* Held(const CrawlLease& lease, Clock::time_point now);
  // Leases that ran out are queued again, or failed after their last attempt.
  void ExpireLeases(Clock::time_point now);
  // A leased entry leaves its lease: queued again, or failed after its last attempt.
  void RetryOrFail(std::int64_t id, std::string reason);
  void EndLease(std::int64_t id, Entry& entry);
  // The queued id to lease next, or none while every host's delay runs.
  std::optional<std::int64_t> NextQueued(Clock::time_point now, Clock::duration& wait) const;

  const CrawlFrontierOptions options_;
  std::map<std::int64_t, Entry> entries_;
  std::unordered_map<std::string, std::int64_t> known_;  // CrawlAddressKey -> id
  std::set<std::int64_t> queued_;                        // oldest first
  std::map<std::string, HostTimes> hosts_;
  std::set<std::pair<Clock::time_point, std::int64_t>> expiries_;  // leased, soonest first
  std::int64_t nextId_ = 1;
  std::deque<Clock::time_point> doneTimes_;  // the last minute's completions
  std::vector<SourcedContact> contacts_;
  std::unordered_set<std::string> contactKeys_;
  std::vector<SourcedLine> lines_;
};

}  // namespace sarvex
