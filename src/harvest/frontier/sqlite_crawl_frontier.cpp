/*
 * Keeps one crawl's frontier in the SQLite file that FrontierDatabase opens, under the crawl name
 * from the options. Add queues new addresses, and Lease first expires stale leases, then picks a
 * queued address (spaced per host when a host delay is set) and stamps it with a fresh token.
 * Renew, Complete and Fail act only while that token is unexpired, and Complete stores the page's
 * lines, contacts and links in the same transaction. Every statement is prepared once in the
 * constructor and reused. crawl_ stays 0 until FindCrawl finds the crawl's row or the first Add
 * makes it.
 */
#include "harvest/frontier/sqlite_crawl_frontier.h"

#include <algorithm>
#include <chrono>

#include "common/gbk_text.h"
#include "harvest/frontier/crawl_host.h"
#include "harvest/frontier/lease_token.h"

namespace sarvex {
namespace {

// Address states, as the schema's partial indexes spell them.
constexpr std::int64_t kQueued = 0;
// Insert uses this for a page's loaded address. The leased (1) and failed (3) states appear only
// as literals in the SQL below.
constexpr std::int64_t kDone = 2;

// pagesPerMinute counts the addresses done within this window, so the count is already a rate per
// minute.
constexpr std::int64_t kRateWindowMs = 60'000;
// While other workers hold leases, ask again at least this often: a lease may
// complete with links before it expires.
constexpr std::int64_t kLongestLeaseWaitMs = 250;

// The wall clock in unix milliseconds, the same scale as the stored expiry, last_lease and
// done_at, so values written by other processes compare with it.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The lease given is still this worker's: ?1 id, ?2 crawl, ?3 token, ?4 now.
const std::string kHeld =
    " WHERE id = ?1 AND crawl = ?2 AND state = 1 AND token = ?3 AND expiry > ?4";

// A source's six columns, in the order both result tables keep them.
constexpr const char* kSourceColumns =
    "source_kind, engine_number, engine_caption, page, keyword, time";

// Binds the six source values to parameters first..first+5 in kSourceColumns order. addLine_
// passes 3 (parameters ?3..?8) and addContact_ passes 13 (?13..?18).
void BindSource(SqliteStatement& statement, int first, const HarvestSource& source) {
  BindValue(statement, first, static_cast<std::int64_t>(source.kind));
  BindValue(statement, first + 1, std::int64_t{source.engineNumber});
  BindValue(statement, first + 2, source.engineCaption);
  BindValue(statement, first + 3, source.address);
  BindValue(statement, first + 4, source.keyword);
  BindValue(statement, first + 5, source.time);
}

// The reverse of BindSource: reads six result columns starting at `first`, with the kind mapped
// back through HarvestSourceKindOf.
HarvestSource SourceAt(const StatementRun& run, int first) {
  HarvestSource source;
  source.kind = HarvestSourceKindOf(static_cast<int>(run.Number(first)));
  source.engineNumber = static_cast<int>(run.Number(first + 1));
  source.engineCaption = run.Bytes(first + 2);
  source.address = run.Bytes(first + 3);
  source.keyword = run.Bytes(first + 4);
  source.time = run.Number(first + 5);
  return source;
}

}  // namespace

// kHeld is appended to renew_, complete_ and fail_, so their extra parameters start at ?4 or ?5.
// In fail_, maxAttempts 3 means the third lease (attempts already raised to 3 by lease_) fails for
// good, while earlier ones go back to the queue.
SqliteCrawlFrontier::SqliteCrawlFrontier(std::filesystem::path file, CrawlFrontierOptions options)
    : options_(std::move(options)), db_(std::move(file)) {
  const std::string source = kSourceColumns;
  const std::pair<SqliteStatement*, std::string> statements[] = {
      {&findCrawl_, "SELECT id FROM crawl WHERE name = ?1"},
      {&addCrawl_, "INSERT INTO crawl (name) VALUES (?1)"},
      {&findHost_, "SELECT id FROM host WHERE crawl = ?1 AND name = ?2"},
      {&addHost_, "INSERT INTO host (crawl, name) VALUES (?1, ?2)"},
      {&knownAddress_, "SELECT 1 FROM address WHERE crawl = ?1 AND key = ?2"},
      {&addAddress_,
       "INSERT INTO address (crawl, key, address, host, state) VALUES (?1, ?2, ?3, ?4, ?5)"},
      {&failExpired_,
       "UPDATE address SET state = 3, reason = ?4, token = NULL, expiry = NULL"
       " WHERE crawl = ?1 AND state = 1 AND expiry <= ?2 AND attempts >= ?3"},
      {&requeueExpired_,
       "UPDATE address SET state = 0, token = NULL, expiry = NULL"
       " WHERE crawl = ?1 AND state = 1 AND expiry <= ?2"},
      {&firstQueued_, "SELECT id FROM address WHERE crawl = ?1 AND state = 0 ORDER BY id LIMIT 1"},
      {&readyHost_,
       "SELECT next_queued FROM host WHERE crawl = ?1 AND next_queued IS NOT NULL"
       " AND last_lease <= ?2 ORDER BY last_lease, next_queued LIMIT 1"},
      {&longestWait_,
       "SELECT min(last_lease) FROM host WHERE crawl = ?1 AND next_queued IS NOT NULL"},
      {&soonestExpiry_, "SELECT min(expiry) FROM address WHERE crawl = ?1 AND state = 1"},
      {&readAddress_, "SELECT address, attempts, host FROM address WHERE id = ?1"},
      {&lease_,
       "UPDATE address SET state = 1, token = ?2, expiry = ?3, attempts = attempts + 1"
       " WHERE id = ?1"},
      {&hostLeased_, "UPDATE host SET last_lease = ?2 WHERE id = ?1"},
      {&renew_, "UPDATE address SET expiry = ?5" + kHeld},
      {&complete_,
       "UPDATE address SET state = 2, token = NULL, expiry = NULL, done_at = ?4" + kHeld},
      {&fail_,
       "UPDATE address SET state = CASE WHEN attempts >= ?5 THEN 3 ELSE 0 END,"
       " reason = CASE WHEN attempts >= ?5 THEN ?6 ELSE reason END,"
       " token = NULL, expiry = NULL" +
           kHeld},
      {&addLine_,
       "INSERT INTO line (crawl, line, " + source + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
      {&addContact_,
       "INSERT INTO contact (crawl, key, company, contact, phone, mobile, fax, address, postcode,"
       " email, homepage, person_in_charge, " +
           source +
           ", worker) VALUES (?1, ?2, ?3, ?4, ?5,"
           " ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)"
           " ON CONFLICT (crawl, key) DO NOTHING"},
      {&crawls_, "SELECT id, name FROM crawl ORDER BY name"},
      {&stateCounts_, "SELECT state, count(*) FROM address WHERE crawl = ?1 GROUP BY state"},
      {&expiredCounts_,
       "SELECT count(*), total(attempts >= ?3) FROM address"
       " WHERE crawl = ?1 AND state = 1 AND expiry <= ?2"},
      {&recentlyDone_, "SELECT count(*) FROM address WHERE crawl = ?1 AND done_at >= ?2"},
      {&contacts_,
       "SELECT company, contact, phone, mobile, fax, address, postcode, email, homepage,"
       " person_in_charge, " +
           source + ", worker FROM contact WHERE crawl = ?1 ORDER BY id"},
      {&lines_, "SELECT line, " + source + " FROM line WHERE crawl = ?1 ORDER BY id"},
  };
  // A statement that does not prepare throws through Fail, naming the file.
  for (auto& [statement, sql] : statements) *statement = db_.Prepare(sql);
}

// Caches the id once found. While no row exists, each call looks again, so a crawl made by another
// worker is picked up later.
bool SqliteCrawlFrontier::FindCrawl() {
  if (crawl_ == 0) {
    StatementRun run(db_, findCrawl_, options_.crawlName);
    if (run.Next()) crawl_ = run.Number(0);
  }
  return crawl_ != 0;
}

// The inner scope closes the lookup run before the insert. The new id comes from this connection's
// last insert, inside the caller's write transaction.
std::int64_t SqliteCrawlFrontier::HostId(const std::string& host) {
  {
    StatementRun run(db_, findHost_, crawl_, host);
    if (run.Next()) return run.Number(0);
  }
  StatementRun(db_, addHost_, crawl_, host).Done();
  return sqlite3_last_insert_rowid(db_.get());
}

// Any known key returns false whatever its state, so a link to a done or failed address is never
// queued again. A queued insert fires the trigger that updates the host's next_queued.
bool SqliteCrawlFrontier::Insert(const std::string& address, bool done) {
  if (Trim(address).empty()) return false;
  const std::string key = CrawlAddressKey(address);
  if (StatementRun(db_, knownAddress_, crawl_, key).Next()) return false;
  const std::int64_t host = HostId(CrawlHostOf(address));
  StatementRun(db_, addAddress_, crawl_, key, address, host, done ? kDone : kQueued).Done();
  return true;
}

// The crawl row is made inside the same transaction, even for an empty list. Duplicates within the
// list are counted once, because the second copy finds the first one's key.
std::size_t SqliteCrawlFrontier::Add(const std::vector<std::string>& addresses) {
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Write);
  const bool crawlWasKnown = FindCrawl();
  if (!crawlWasKnown) {
    StatementRun(db_, addCrawl_, options_.crawlName).Done();
    crawl_ = sqlite3_last_insert_rowid(db_.get());
  }
  std::size_t added = 0;
  try {
    for (const std::string& address : addresses) added += Insert(address, false);
    transaction.Commit();
  } catch (...) {
    // The destructor rolls the insert back, so the cached id must not outlive it.
    if (!crawlWasKnown) crawl_ = 0;  // rolled back with the rest
    throw;
  }
  return added;
}

// The order matters. Failing first takes the expired leases that used their last attempt, then
// requeuing takes the rest. With maxAttempts 3, an expired lease at 3 attempts fails with this
// reason, and one at 2 is queued again.
void SqliteCrawlFrontier::ExpireLeases(std::int64_t now) {
  StatementRun(db_, failExpired_, crawl_, now, std::int64_t{options_.maxAttempts},
               std::string_view("the lease expired"))
      .Done();
  StatementRun(db_, requeueExpired_, crawl_, now).Done();
}

// With no delay, the lowest queued id of the crawl is leased, and the hosts are ignored.
std::int64_t SqliteCrawlFrontier::NextQueued(std::int64_t now, std::int64_t& wait) {
  wait = 0;
  const std::int64_t delay = options_.hostDelay.count();
  if (delay <= 0) {
    StatementRun run(db_, firstQueued_, crawl_);
    return run.Next() ? run.Number(0) : 0;
  }
  // Of the hosts whose delay has run, the one that has waited longest; a host
  // never leased from has last_lease 0.
  {
    StatementRun run(db_, readyHost_, crawl_, now - delay);
    if (run.Next()) return run.Number(0);
  }
  StatementRun run(db_, longestWait_, crawl_);
  // A NULL minimum means no host has anything queued, and wait stays 0. For example, with a delay
  // of 1000 and the oldest host leased at now-300, wait is 700. The wait is never below 1, so it
  // cannot be read as "nothing queued".
  if (run.Next() && !run.IsNull(0)) wait = std::max<std::int64_t>(1, run.Number(0) + delay - now);
  return 0;
}

// attempt is the stored count plus one, matching the increment lease_ makes. Stamping the host's
// last_lease starts its delay again.
CrawlLease SqliteCrawlFrontier::LeaseAddress(std::int64_t id, std::int64_t now) {
  CrawlLease lease;
  lease.id = id;
  lease.token = NewLeaseToken();
  std::int64_t host = 0;
  {
    StatementRun run(db_, readAddress_, id);
    if (!run.Next()) db_.Fail("the queued address " + std::to_string(id) + " is missing");
    lease.address = run.Bytes(0);
    lease.attempt = static_cast<int>(run.Number(1)) + 1;
    host = run.Number(2);
  }
  StatementRun(db_, lease_, id, lease.token, now + options_.lease.count()).Done();
  StatementRun(db_, hostLeased_, host, now).Done();
  return lease;
}

// The clock is read once, so expiry, delay and lease stamps in this call agree. Returning early
// leaves the answer as constructed, and the rollback ends the transaction.
CrawlLeaseAnswer SqliteCrawlFrontier::Lease() {
  const std::int64_t now = NowMs();
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Write);
  CrawlLeaseAnswer answer;
  if (!FindCrawl()) return answer;  // Finished: nothing was ever queued
  ExpireLeases(now);
  std::int64_t wait = 0;
  if (const std::int64_t id = NextQueued(now, wait); id != 0) {
    answer.kind = CrawlLeaseAnswer::Kind::Leased;
    answer.lease = LeaseAddress(id, now);
  } else if (wait > 0) {
    answer.kind = CrawlLeaseAnswer::Kind::Wait;
    answer.retryAfter = std::chrono::milliseconds(wait);
  } else {
    // Nothing is ready but leases are out: answer with the soonest expiry, clamped to 1..250 ms.
    StatementRun run(db_, soonestExpiry_, crawl_);
    if (run.Next() && !run.IsNull(0)) {
      answer.kind = CrawlLeaseAnswer::Kind::Wait;
      answer.retryAfter = std::chrono::milliseconds(
          std::clamp<std::int64_t>(run.Number(0) - now, 1, kLongestLeaseWaitMs));
    }
  }
  transaction.Commit();
  return answer;
}

// Fails once the expiry has passed, even if no Lease has requeued the address yet. On success, the
// expiry moves to now plus the lease length.
bool SqliteCrawlFrontier::Renew(const CrawlLease& lease) {
  const std::int64_t now = NowMs();
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Write);
  if (!FindCrawl()) return false;
  const bool held =
      StatementRun(db_, renew_, lease.id, crawl_, lease.token, now, now + options_.lease.count())
          .Done() == 1;
  transaction.Commit();
  return held;
}

// The loaded address goes in as done, so a later link to it is not queued. If it was already
// known, it is left as it is. Each StatementRun binds the leading parameters, the Bind calls fill
// the rest of the same statement, and Done runs it. Lines are stored without dedupe, while
// contacts are deduped by ContactKey through ON CONFLICT.
void SqliteCrawlFrontier::StoreYield(const CrawlPageYield& yield) {
  if (!yield.loadedAddress.empty()) Insert(yield.loadedAddress, true);
  for (const SourcedLine& line : yield.lines) {
    StatementRun run(db_, addLine_, crawl_, line.line);
    BindSource(addLine_, 3, line.source);
    run.Done();
  }
  for (const SourcedContact& contact : yield.contacts) {
    StatementRun run(db_, addContact_, crawl_, ContactKey(contact.record));
    for (int field = 0; field < ContactRecord::kFieldCount; ++field) {
      BindValue(addContact_, 3 + field, contact.record.Field(field));
    }
    BindSource(addContact_, 13, contact.source);
    BindValue(addContact_, 19, options_.worker);
    run.Done();
  }
  for (const std::string& link : yield.links) Insert(link, false);
}

// A lost lease returns before anything is stored. Otherwise the done mark and the yield commit
// together or not at all.
bool SqliteCrawlFrontier::Complete(const CrawlLease& lease, const CrawlPageYield& yield) {
  const std::int64_t now = NowMs();
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Write);
  if (!FindCrawl()) return false;
  if (StatementRun(db_, complete_, lease.id, crawl_, lease.token, now).Done() != 1) return false;
  StoreYield(yield);
  transaction.Commit();
  return true;
}

bool SqliteCrawlFrontier::Fail(const CrawlLease& lease, const std::string& reason) {
  const std::int64_t now = NowMs();
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Write);
  if (!FindCrawl()) return false;
  // Queued again below maxAttempts, or failed with `reason` once attempts reach it. The stored
  // reason changes only in the failed case.
  const bool held = StatementRun(db_, fail_, lease.id, crawl_, lease.token, now,
                                 std::int64_t{options_.maxAttempts}, reason)
                        .Done() == 1;
  transaction.Commit();
  return held;
}

// One read transaction gives every crawl's counts from the same snapshot. The ids are collected
// before any counting.
std::vector<CrawlCounts> SqliteCrawlFrontier::Status() {
  const std::int64_t now = NowMs();
  std::vector<std::pair<std::int64_t, CrawlCounts>> crawls;
  FrontierTransaction transaction(db_, FrontierTransaction::Access::Read);
  for (StatementRun run(db_, crawls_); run.Next();) {
    crawls.emplace_back(run.Number(0), CrawlCounts{});
    crawls.back().second.crawlName = run.Bytes(1);
  }
  for (auto& [crawl, counts] : crawls) {
    for (StatementRun run(db_, stateCounts_, crawl); run.Next();) {
      const std::int64_t number = run.Number(1);
      switch (run.Number(0)) {
        case 0:
          counts.queued = number;
          break;
        case 1:
          counts.leased = number;
          break;
        case 2:
          counts.done = number;
          break;
        case 3:
          counts.failed = number;
          break;
        default:
          break;
      }
    }
    StatementRun expired(db_, expiredCounts_, crawl, now, std::int64_t{options_.maxAttempts});
    if (expired.Next()) {
      const std::int64_t all = expired.Number(0);
      const std::int64_t failing = expired.Number(1);
      // Mirrors ExpireLeases without writing. For example, 5 leased with 2 expired, 1 of them at
      // its last attempt, gives leased 3, failed +1 and queued +1.
      counts.leased -= all;
      counts.failed += failing;
      counts.queued += all - failing;
    }
    StatementRun recent(db_, recentlyDone_, crawl, now - kRateWindowMs);
    if (recent.Next()) counts.pagesPerMinute = static_cast<double>(recent.Number(0));
  }
  transaction.Commit();
  std::vector<CrawlCounts> status;
  for (auto& [crawl, counts] : crawls) status.push_back(std::move(counts));
  return status;
}

// Runs without a transaction of its own, in insertion order. The columns are the record fields,
// then the six source columns, then the worker.
std::vector<SourcedContact> SqliteCrawlFrontier::Contacts() {
  std::vector<SourcedContact> contacts;
  if (!FindCrawl()) return contacts;
  for (StatementRun run(db_, contacts_, crawl_); run.Next();) {
    SourcedContact& contact = contacts.emplace_back();
    for (int field = 0; field < ContactRecord::kFieldCount; ++field) {
      contact.record.Field(field) = run.Bytes(field);
    }
    contact.source = SourceAt(run, ContactRecord::kFieldCount);
    contact.worker = run.Bytes(ContactRecord::kFieldCount + 6);
  }
  return contacts;
}

// The line is column 0, and its source starts at column 1.
std::vector<SourcedLine> SqliteCrawlFrontier::Lines() {
  std::vector<SourcedLine> lines;
  if (!FindCrawl()) return lines;
  for (StatementRun run(db_, lines_, crawl_); run.Next();) {
    lines.push_back({run.Bytes(0), SourceAt(run, 1)});
  }
  return lines;
}

}  // namespace sarvex
