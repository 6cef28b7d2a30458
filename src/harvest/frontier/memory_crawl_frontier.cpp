#include "harvest/frontier/memory_crawl_frontier.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "harvest/frontier/crawl_host.h"
#include "harvest/frontier/lease_token.h"

namespace sarvex {
namespace {

constexpr std::chrono::minutes kRateWindow{1};

}  // namespace

MemoryCrawlFrontier::MemoryCrawlFrontier(CrawlFrontierOptions options)
    : options_(std::move(options)) {}

void MemoryCrawlFrontier::Queue(std::int64_t id) {
  Entry& entry = entries_.at(id);
  entry.state = State::Queued;
  entry.token.clear();
  queued_.insert(id);
  hosts_[entry.host].queued.insert(id);
}

std::size_t MemoryCrawlFrontier::Add(const std::vector<std::string>& addresses) {
  std::size_t added = 0;
  for (const std::string& address : addresses) {
    if (Trim(address).empty()) continue;
    const auto [it, isNew] = known_.try_emplace(CrawlAddressKey(address), nextId_);
    if (!isNew) continue;
    Entry entry;
    entry.address = address;
    entry.host = CrawlHostOf(address);
    entries_.emplace(nextId_, std::move(entry));
    Queue(nextId_++);
    ++added;
  }
  return added;
}

void MemoryCrawlFrontier::EndLease(std::int64_t id, Entry& entry) {
  expiries_.erase({entry.expiry, id});
  entry.token.clear();
}

void MemoryCrawlFrontier::RetryOrFail(std::int64_t id, std::string reason) {
  Entry& entry = entries_.at(id);
  EndLease(id, entry);
  if (entry.attempts >= options_.maxAttempts) {
    entry.state = State::Failed;
    entry.reason = std::move(reason);
  } else {
    Queue(id);
  }
}

void MemoryCrawlFrontier::ExpireLeases(Clock::time_point now) {
  while (!expiries_.empty() && expiries_.begin()->first <= now) {
    RetryOrFail(expiries_.begin()->second, "the lease expired");
  }
}

std::optional<std::int64_t> MemoryCrawlFrontier::NextQueued(Clock::time_point now,
                                                           Clock::duration& wait) const {
  if (options_.hostDelay.count() <= 0) return *queued_.begin();
  // Of the hosts whose delay has run, the one that has waited longest.
  const HostTimes* chosen = nullptr;
  wait = Clock::duration::max();
  for (const auto& [host, times] : hosts_) {
    if (times.queued.empty()) continue;
    const Clock::time_point allowed = times.lastLease + options_.hostDelay;
    if (times.lastLease != Clock::time_point{} && allowed > now) {
      wait = std::min(wait, allowed - now);
      continue;
    }
    if (!chosen || times.lastLease < chosen->lastLease ||
        (times.lastLease == chosen->lastLease && *times.queued.begin() < *chosen->queued.begin())) {
      chosen = &times;
    }
  }
  if (!chosen) return std::nullopt;
  return *chosen->queued.begin();
}

CrawlLeaseAnswer MemoryCrawlFrontier::Lease() {
  const Clock::time_point now = Clock::now();
  ExpireLeases(now);
  CrawlLeaseAnswer answer;
  if (queued_.empty()) {
    if (expiries_.empty()) return answer;  // Finished
    answer.kind = CrawlLeaseAnswer::Kind::Wait;
    // Another lease may complete with links before it expires: ask again soon.
    const Clock::duration untilExpiry = expiries_.begin()->first - now;
    answer.retryAfter = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(untilExpiry),
                                   std::chrono::milliseconds(1), std::chrono::milliseconds(250));
    return answer;
  }
  Clock::duration wait{};
  const std::optional<std::int64_t> id = NextQueued(now, wait);
  if (!id) {
    answer.kind = CrawlLeaseAnswer::Kind::Wait;
    answer.retryAfter = std::max(std::chrono::milliseconds(1),
                                 std::chrono::ceil<std::chrono::milliseconds>(wait));
    return answer;
  }
  Entry& entry = entries_.at(*id);
  queued_.erase(*id);
  HostTimes& host = hosts_[entry.host];
  host.queued.erase(*id);
  host.lastLease = now;
  entry.state = State::Leased;
  entry.token = NewLeaseToken();
  entry.expiry = now + options_.lease;
  expiries_.emplace(entry.expiry, *id);
  ++entry.attempts;
  answer.kind = CrawlLeaseAnswer::Kind::Leased;
  answer.lease = CrawlLease{*id, entry.address, entry.token, entry.attempts};
  return answer;
}

MemoryCrawlFrontier::Entry* MemoryCrawlFrontier::Held(const CrawlLease& lease,
                                                       Clock::time_point now) {
  ExpireLeases(now);
  const auto it = entries_.find(lease.id);
  if (it == entries_.end() || it->second.state != State::Leased || it->second.token != lease.token) {
    return nullptr;
  }
  return &it->second;
}

bool MemoryCrawlFrontier::Renew(const CrawlLease& lease) {
  const Clock::time_point now = Clock::now();
  Entry* entry = Held(lease, now);
  if (!entry) return false;
  expiries_.erase({entry->expiry, lease.id});
  entry->expiry = now + options_.lease;
  expiries_.emplace(entry->expiry, lease.id);
  return true;
}

bool MemoryCrawlFrontier::Complete(const CrawlLease& lease, const CrawlPageYield& yield) {
  const Clock::time_point now = Clock::now();
  Entry* entry = Held(lease, now);
  if (!entry) return false;
  EndLease(lease.id, *entry);
  entry->state = State::Done;
  if (!yield.loadedAddress.empty() &&
      known_.try_emplace(CrawlAddressKey(yield.loadedAddress), nextId_).second) {
    Entry redirected;
    redirected.address = yield.loadedAddress;
    redirected.host = CrawlHostOf(yield.loadedAddress);
    redirected.state = State::Done;
    entries_.emplace(nextId_++, std::move(redirected));
  }
  lines_.insert(lines_.end(), yield.lines.begin(), yield.lines.end());
  for (const SourcedContact& contact : yield.contacts) {
    if (contactKeys_.insert(ContactKey(contact.record)).second) contacts_.push_back(contact);
  }
  Add(yield.links);
  doneTimes_.push_back(now);
  while (now - doneTimes_.front() > kRateWindow) doneTimes_.pop_front();
  return true;
}

bool MemoryCrawlFrontier::Fail(const CrawlLease& lease, const std::string& reason) {
  if (!Held(lease, Clock::now())) return false;
  RetryOrFail(lease.id, reason);
  return true;
}

std::vector<CrawlCounts> MemoryCrawlFrontier::Status() {
  ExpireLeases(Clock::now());
  CrawlCounts counts;
  counts.crawlName = options_.crawlName;
  for (const auto& [id, entry] : entries_) {
    switch (entry.state) {
      case State::Queued: ++counts.queued; break;
      case State::Leased: ++counts.leased; break;
      case State::Done: ++counts.done; break;
      case State::Failed: ++counts.failed; break;
    }
  }
  counts.pagesPerMinute = static_cast<double>(doneTimes_.size());
  return {counts};
}

std::vector<SourcedContact> MemoryCrawlFrontier::Contacts() { return contacts_; }

std::vector<SourcedLine> MemoryCrawlFrontier::Lines() { return lines_; }

}  // namespace sarvex
