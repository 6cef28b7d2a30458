#include "harvest/frontier/postgres_crawl_frontier.h"

#include <algorithm>
#include <set>

#include "common/gbk_text.h"
#include "harvest/frontier/crawl_host.h"
#include "harvest/frontier/lease_token.h"
#include "harvest/frontier/postgres_frontier_schema.h"

namespace sarvex {
namespace {

using std::chrono::milliseconds;

// Expired leases are looked for at most this often while leases are given out,
// and whenever nothing queued is left.
constexpr std::chrono::seconds kReapInterval{1};
// How soon to ask again when queued addresses are all being leased by others.
constexpr milliseconds kRetrySoon{20};
// Longest wait while other workers hold leases that may yet queue links.
constexpr milliseconds kLongestLeaseWait{250};

// A lease held by this worker: its token matches and it has not expired, by
// the server's clock. $1 address, $2 crawl, $3 token.
#define HELD_BY_THIS_WORKER \
  "id = $1 AND crawl = $2 AND state = 1 AND token = $3 AND expiry > clock_timestamp()"

const std::string kRenew =
    "UPDATE sarvex_crawl_addresses SET expiry = clock_timestamp() + $4 * interval '1 millisecond' "
    "WHERE " HELD_BY_THIS_WORKER;
const std::string kComplete =
    "UPDATE sarvex_crawl_addresses SET state = 2, token = NULL, expiry = NULL, "
    "done_at = clock_timestamp() WHERE " HELD_BY_THIS_WORKER;

// Counts the addresses of `changed` (a statement's rows with their host and
// new state) that are queued now into their hosts; how many rows it had, and
// how many of those hosts had nothing queued before. A transaction changes
// hosts last and in the order of their ids, after its addresses, so that a
// lease (address, then host) and a completion never wait on each other.
#define COUNT_QUEUED_INTO_HOSTS(changed)                                                      \
  ", counted AS (UPDATE sarvex_crawl_hosts h SET queued = h.queued + c.n"                     \
  " FROM (SELECT host, count(*) AS n FROM " changed " WHERE state = 0 GROUP BY host"          \
  " ORDER BY host) c"                                                                         \
  " WHERE h.id = c.host RETURNING h.queued = c.n AS woken)"                                   \
  " SELECT (SELECT count(*) FROM " changed "), (SELECT count(*) FROM counted WHERE woken)"

const std::string kFail =
    "WITH failed AS (UPDATE sarvex_crawl_addresses SET"
    " state = CASE WHEN attempts >= $4 THEN 3 ELSE 0 END, token = NULL, expiry = NULL, reason = $5"
    " WHERE " HELD_BY_THIS_WORKER " RETURNING host, state)" COUNT_QUEUED_INTO_HOSTS("failed");

// $1 crawl, $2 attempts that fail an address, $3 the reason.
const std::string kReap =
    "WITH reaped AS (UPDATE sarvex_crawl_addresses SET"
    " state = CASE WHEN attempts >= $2 THEN 3 ELSE 0 END, token = NULL, expiry = NULL,"
    " reason = CASE WHEN attempts >= $2 THEN $3 ELSE reason END"
    " WHERE crawl = $1 AND state = 1 AND expiry <= clock_timestamp() RETURNING host, state)"
    COUNT_QUEUED_INTO_HOSTS("reaped");

// The lease of the address `next` names: $1 crawl, $2 token, $3 lease time in ms.
#define LEASE_NEXT                                                                              \
  " leased AS (UPDATE sarvex_crawl_addresses a SET state = 1, token = $2,"                      \
  " attempts = a.attempts + 1, expiry = clock_timestamp() + $3 * interval '1 millisecond'"      \
  " FROM next WHERE a.id = next.id RETURNING a.id, a.address, a.attempts, a.host)"
// Without a host delay: the first queued address from $4 on; its host has one
// fewer queued.
const std::string kLeaseFirstQueued =
    "WITH next AS (SELECT id FROM sarvex_crawl_addresses WHERE crawl = $1 AND state = 0"
    " AND id >= $4 ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)," LEASE_NEXT ","
    " counted AS (UPDATE sarvex_crawl_hosts h SET queued = h.queued - 1 FROM leased"
    " WHERE h.id = leased.host) SELECT id, address, attempts FROM leased";
// With one ($4 in ms): the host with queued addresses whose last lease is
// oldest (never leased first) is the one whose delay has run first; when it has
// run, that host gives its first queued address, its last lease becomes now and
// it has one fewer queued. Hosts are looked for past ($5 last lease, $6 id) in
// the waiting order, and the host's place in it comes back with the lease (the
// time in ISO 8601, read back alike whatever the session's DateStyle).
const std::string kLeaseOfWaitedHost =
    "WITH host AS ("
    " SELECT h.id, h.last_lease FROM sarvex_crawl_hosts h WHERE h.crawl = $1 AND h.has_queued"
    " AND (h.last_lease, h.id) > ($5::timestamptz, $6)"
    " ORDER BY h.last_lease, h.id LIMIT 1 FOR UPDATE SKIP LOCKED),"
    " next AS ("
    " SELECT f.id FROM host, LATERAL (SELECT id FROM sarvex_crawl_addresses"
    " WHERE crawl = $1 AND host = host.id AND state = 0 ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) f"
    " WHERE host.last_lease <= clock_timestamp() - $4 * interval '1 millisecond')," LEASE_NEXT ","
    " touched AS (UPDATE sarvex_crawl_hosts h SET last_lease = clock_timestamp(),"
    " queued = h.queued - 1 FROM leased WHERE h.id = leased.host)"
    " SELECT l.id, l.address, l.attempts, to_json(host.last_lease) #>> '{}', host.id"
    " FROM leased l, host";

// What to wait for when nothing was leased, $1 crawl, $2 host delay in ms:
// whether anything is queued, ms to the first lease's expiry, ms until the
// host that waited longest may be loaded again.
const std::string kWaitTimes =
    "SELECT EXISTS (SELECT 1 FROM sarvex_crawl_addresses WHERE crawl = $1 AND state = 0),"
    " (SELECT ceil(extract(epoch FROM min(expiry) - clock_timestamp()) * 1000)::bigint"
    " FROM sarvex_crawl_addresses WHERE crawl = $1 AND state = 1),"
    " (SELECT CASE WHEN isfinite(h.last_lease) THEN ceil(extract(epoch FROM h.last_lease"
    " + $2 * interval '1 millisecond' - clock_timestamp()) * 1000)::bigint ELSE 0 END"
    " FROM sarvex_crawl_hosts h WHERE h.crawl = $1 AND h.has_queued"
    " ORDER BY h.last_lease, h.id LIMIT 1)";

// Hosts of addresses about to be stored: $1 crawl, $2 hosts. In digest order,
// as every writer takes its locks, so that two workers never wait on each other.
const std::string kInsertHosts =
    "INSERT INTO sarvex_crawl_hosts (crawl, host, host_digest)"
    " SELECT $1, u.host, sha256(u.host) FROM unnest($2::bytea[]) AS u(host) ORDER BY 3"
    " ON CONFLICT (crawl, host_digest) DO NOTHING";
// $1 crawl, $2 addresses, $3 their keys, $4 their hosts, $5 their states. Ids
// follow the order given; rows go in by digest (see above), the first of one
// key winning. How many went in.
const std::string kInsertAddresses =
    "WITH given AS MATERIALIZED ("
    " SELECT nextval('sarvex_crawl_addresses_id_seq') AS id, u.address,"
    " sha256(u.key) AS digest, sha256(u.host) AS host_digest, u.state"
    " FROM unnest($2::bytea[], $3::bytea[], $4::bytea[], $5::int2[])"
    " WITH ORDINALITY AS u(address, key, host, state, n) ORDER BY u.n),"
    " stored AS (INSERT INTO sarvex_crawl_addresses (id, crawl, host, address, address_digest, state)"
    " SELECT g.id, $1, h.id, g.address, g.digest, g.state FROM given g"
    " JOIN sarvex_crawl_hosts h ON h.crawl = $1 AND h.host_digest = g.host_digest"
    " ORDER BY g.digest, g.id ON CONFLICT (crawl, address_digest) DO NOTHING"
    " RETURNING host, state)" COUNT_QUEUED_INTO_HOSTS("stored");

// $1 crawl, $2..$7 the sources, $8 the lines.
const std::string kInsertLines =
    "INSERT INTO sarvex_crawl_lines (crawl, source_kind, engine_number, engine_caption,"
    " source_address, keyword, source_time, line)"
    " SELECT $1, u.kind, u.engine, u.caption, u.address, u.keyword, u.time, u.line"
    " FROM unnest($2::int2[], $3::int4[], $4::bytea[], $5::bytea[], $6::bytea[], $7::int8[],"
    " $8::bytea[]) WITH ORDINALITY AS u(kind, engine, caption, address, keyword, time, line, n)"
    " ORDER BY u.n";
// $1 crawl, $2..$7 the sources, $8 the workers, $9 the keys, $10..$19 the fields.
const std::string kInsertContacts =
    "WITH given AS MATERIALIZED ("
    " SELECT nextval('sarvex_crawl_contacts_id_seq') AS id, sha256(u.key) AS digest, u.*"
    " FROM unnest($2::int2[], $3::int4[], $4::bytea[], $5::bytea[], $6::bytea[], $7::int8[],"
    " $8::bytea[], $9::bytea[], $10::bytea[], $11::bytea[], $12::bytea[], $13::bytea[],"
    " $14::bytea[], $15::bytea[], $16::bytea[], $17::bytea[], $18::bytea[], $19::bytea[])"
    " WITH ORDINALITY AS u(kind, engine, caption, address, keyword, time, worker, key, f1, f2,"
    " f3, f4, f5, f6, f7, f8, f9, f10, n) ORDER BY u.n)"
    " INSERT INTO sarvex_crawl_contacts (id, crawl, contact_digest, source_kind, engine_number,"
    " engine_caption, source_address, keyword, source_time, worker, company, contact, phone,"
    " mobile, fax, address, postcode, email, homepage, person_in_charge)"
    " SELECT g.id, $1, g.digest, g.kind, g.engine, g.caption, g.address, g.keyword, g.time,"
    " g.worker, g.f1, g.f2, g.f3, g.f4, g.f5, g.f6, g.f7, g.f8, g.f9, g.f10 FROM given g"
    " ORDER BY g.digest, g.id ON CONFLICT (crawl, contact_digest) DO NOTHING";

#define SOURCE_COLUMNS "source_kind, engine_number, engine_caption, source_address, keyword, source_time"
const std::string kSelectLines =
    "SELECT " SOURCE_COLUMNS ", line FROM sarvex_crawl_lines WHERE crawl = $1 ORDER BY id";
const std::string kSelectContacts =
    "SELECT " SOURCE_COLUMNS ", worker, company, contact, phone, mobile, fax, address, postcode,"
    " email, homepage, person_in_charge FROM sarvex_crawl_contacts WHERE crawl = $1 ORDER BY id";

// Each crawl's counts, and the pages done in the minute up to its last one.
const std::string kStatus =
    "SELECT c.name, count(a.id) FILTER (WHERE a.state = 0), count(a.id) FILTER (WHERE a.state = 1),"
    " count(a.id) FILTER (WHERE a.state = 2), count(a.id) FILTER (WHERE a.state = 3),"
    " (SELECT count(*) FROM sarvex_crawl_addresses d WHERE d.crawl = c.id AND d.done_at IS NOT NULL"
    " AND d.done_at >= (SELECT max(m.done_at) FROM sarvex_crawl_addresses m"
    " WHERE m.crawl = c.id AND m.done_at IS NOT NULL) - interval '1 minute')"
    " FROM sarvex_crawls c LEFT JOIN sarvex_crawl_addresses a ON a.crawl = c.id"
    " GROUP BY c.id, c.name ORDER BY c.name";

// The sources of lines or contacts as the arrays the statements take, $2..$7.
struct SourceArrays {
  std::vector<std::int16_t> kinds;
  std::vector<std::int32_t> engines;
  std::vector<std::string> captions, addresses, keywords;
  std::vector<std::int64_t> times;

  void Add(const HarvestSource& source) {
    kinds.push_back(static_cast<std::int16_t>(source.kind));
    engines.push_back(source.engineNumber);
    captions.push_back(source.engineCaption);
    addresses.push_back(source.address);
    keywords.push_back(source.keyword);
    times.push_back(source.time);
  }
  void Bind(PostgresValues& values) const {
    values.Int16Array(kinds).Int32Array(engines).BytesArray(captions).BytesArray(addresses)
        .BytesArray(keywords).Int64Array(times);
  }
};

// The source in columns 0..5 of a row.
HarvestSource SourceOf(const PostgresRows& rows, int row) {
  HarvestSource source;
  source.kind = HarvestSourceKindOf(rows.Int16(row, 0));
  source.engineNumber = rows.Int32(row, 1);
  source.engineCaption = rows.Bytes(row, 2);
  source.address = rows.Bytes(row, 3);
  source.keyword = rows.Bytes(row, 4);
  source.time = rows.Int64(row, 5);
  return source;
}

}  // namespace

PostgresCrawlFrontier::PostgresCrawlFrontier(std::string where, CrawlFrontierOptions options)
    : options_(std::move(options)), connection_(std::move(where)) {
  PrepareFrontierSchema(connection_);
  FindCrawl(false);
}

bool PostgresCrawlFrontier::FindCrawl(bool make) {
  if (crawl_ != 0) return true;
  const PostgresValues name = PostgresValues().Bytes(options_.crawlName);
  // Two statements: the second sees a crawl another worker made meanwhile.
  if (make) {
    connection_.Run("INSERT INTO sarvex_crawls (name) VALUES ($1) ON CONFLICT (name) DO NOTHING",
                    name);
  }
  const PostgresRows rows = connection_.Run("SELECT id FROM sarvex_crawls WHERE name = $1", name);
  if (rows.Count() == 1) crawl_ = rows.Int64(0, 0);
  return crawl_ != 0;
}

std::size_t PostgresCrawlFrontier::Insert(const std::vector<NewAddress>& given) {
  std::vector<std::string> addresses, keys, hosts;
  std::vector<std::int16_t> states;
  std::set<std::string> distinctHosts;
  for (const NewAddress& entry : given) {
    if (Trim(entry.address).empty()) continue;
    addresses.emplace_back(entry.address);
    keys.push_back(CrawlAddressKey(entry.address));
    hosts.push_back(CrawlHostOf(entry.address));
    distinctHosts.insert(hosts.back());
    states.push_back(entry.done ? 2 : 0);
  }
  if (addresses.empty()) return 0;
  connection_.Run(kInsertHosts,
                  PostgresValues().Int64(crawl_).BytesArray({distinctHosts.begin(), distinctHosts.end()}));
  return static_cast<std::size_t>(
      NoteQueued(connection_.Run(kInsertAddresses, PostgresValues().Int64(crawl_).BytesArray(addresses)
                                                      .BytesArray(keys).BytesArray(hosts)
                                                      .Int16Array(states))));
}

std::size_t PostgresCrawlFrontier::Add(const std::vector<std::string>& addresses) {
  std::vector<NewAddress> given;
  given.reserve(addresses.size());
  for (const std::string& address : addresses) given.push_back({address});
  FindCrawl(true);
  return RetryOnConflict([&] {
    PostgresTransaction transaction(connection_);
    const std::size_t added = Insert(given);
    transaction.Commit();
    return added;
  });
}

void PostgresCrawlFrontier::WaitedFromStart() {
  waitedFrom_ = "-infinity";
  waitedFromHost_ = 0;
}

void PostgresCrawlFrontier::SearchFromStart() {
  queuedFrom_ = 0;
  WaitedFromStart();
}

std::int64_t PostgresCrawlFrontier::NoteQueued(const PostgresRows& counts) {
  if (counts.Int64(0, 1) > 0) WaitedFromStart();
  return counts.Int64(0, 0);
}

std::int64_t PostgresCrawlFrontier::ReapExpiredLeases() {
  lastReap_ = Clock::now();
  SearchFromStart();
  return RetryOnConflict([&] {
    return NoteQueued(connection_.Run(
        kReap, PostgresValues().Int64(crawl_).Int32(options_.maxAttempts).Bytes("the lease expired")));
  });
}

std::optional<CrawlLease> PostgresCrawlFrontier::LeaseQueued() {
  const bool byHost = options_.hostDelay.count() > 0;
  CrawlLease lease;
  lease.token = NewLeaseToken();
  PostgresValues values;
  values.Int64(crawl_).Text(lease.token).Int64(options_.lease.count());
  if (byHost) {
    values.Int64(options_.hostDelay.count()).Text(waitedFrom_).Int64(waitedFromHost_);
  } else {
    values.Int64(queuedFrom_);
  }
  const PostgresRows rows = connection_.Run(byHost ? kLeaseOfWaitedHost : kLeaseFirstQueued, values);
  if (rows.Count() == 0) {
    const bool fromStart = byHost ? waitedFromHost_ == 0 : queuedFrom_ == 0;
    if (fromStart) return std::nullopt;
    SearchFromStart();
    return LeaseQueued();
  }
  if (byHost) {
    waitedFrom_ = rows.Bytes(0, 3);
    waitedFromHost_ = rows.Int64(0, 4);
  } else {
    queuedFrom_ = rows.Int64(0, 0) + 1;
  }
  lease.id = rows.Int64(0, 0);
  lease.address = rows.Bytes(0, 1);
  lease.attempt = rows.Int32(0, 2);
  return lease;
}

CrawlLeaseAnswer PostgresCrawlFrontier::WaitOrFinished() {
  const PostgresRows rows =
      connection_.Run(kWaitTimes, PostgresValues().Int64(crawl_).Int64(options_.hostDelay.count()));
  CrawlLeaseAnswer answer;
  if (rows.Bool(0, 0)) {
    answer.kind = CrawlLeaseAnswer::Kind::Wait;
    const bool hostWaits = options_.hostDelay.count() > 0 && !rows.IsNull(0, 2) && rows.Int64(0, 2) > 0;
    answer.retryAfter = hostWaits ? milliseconds(rows.Int64(0, 2)) : kRetrySoon;
  } else if (!rows.IsNull(0, 1)) {
    // Another lease may complete with links before it expires: ask again soon.
    answer.kind = CrawlLeaseAnswer::Kind::Wait;
    answer.retryAfter = std::clamp(milliseconds(rows.Int64(0, 1)), milliseconds(1), kLongestLeaseWait);
  }
  return answer;
}

CrawlLeaseAnswer PostgresCrawlFrontier::Lease() {
  if (!FindCrawl(false)) return {};  // nothing was ever queued: finished
  const bool reaped = Clock::now() - lastReap_ >= kReapInterval;
  if (reaped) ReapExpiredLeases();
  std::optional<CrawlLease> lease = LeaseQueued();
  if (!lease && !reaped && ReapExpiredLeases() > 0) lease = LeaseQueued();
  if (!lease) return WaitOrFinished();
  CrawlLeaseAnswer answer;
  answer.kind = CrawlLeaseAnswer::Kind::Leased;
  answer.lease = std::move(lease);
  return answer;
}

PostgresValues PostgresCrawlFrontier::HeldLease(const CrawlLease& lease) const {
  return PostgresValues().Int64(lease.id).Int64(crawl_).Text(lease.token);
}

bool PostgresCrawlFrontier::Renew(const CrawlLease& lease) {
  return connection_.Run(kRenew, HeldLease(lease).Int64(options_.lease.count())).Changed() == 1;
}

bool PostgresCrawlFrontier::Fail(const CrawlLease& lease, const std::string& reason) {
  if (NoteQueued(connection_.Run(kFail, HeldLease(lease).Int32(options_.maxAttempts).Bytes(reason))) != 1) {
    return false;
  }
  queuedFrom_ = std::min(queuedFrom_, lease.id);  // queued again in its old place
  return true;
}

bool PostgresCrawlFrontier::Complete(const CrawlLease& lease, const CrawlPageYield& yield) {
  std::vector<NewAddress> addresses;
  addresses.reserve(yield.links.size() + 1);
  if (!yield.loadedAddress.empty()) addresses.push_back({yield.loadedAddress, true});
  for (const std::string& link : yield.links) addresses.push_back({link});
  return RetryOnConflict([&] {
    PostgresTransaction transaction(connection_);
    if (connection_.Run(kComplete, HeldLease(lease)).Changed() != 1) return false;
    InsertLines(yield.lines);
    InsertContacts(yield.contacts);
    Insert(addresses);  // last: it locks hosts (see COUNT_QUEUED_INTO_HOSTS)
    transaction.Commit();
    return true;
  });
}

void PostgresCrawlFrontier::InsertLines(const std::vector<SourcedLine>& lines) {
  if (lines.empty()) return;
  SourceArrays sources;
  std::vector<std::string> texts;
  for (const SourcedLine& line : lines) {
    sources.Add(line.source);
    texts.push_back(line.line);
  }
  PostgresValues values;
  values.Int64(crawl_);
  sources.Bind(values);
  connection_.Run(kInsertLines, values.BytesArray(texts));
}

void PostgresCrawlFrontier::InsertContacts(const std::vector<SourcedContact>& contacts) {
  if (contacts.empty()) return;
  SourceArrays sources;
  std::vector<std::string> workers, keys;
  std::vector<std::vector<std::string>> fields(ContactRecord::kFieldCount);
  for (const SourcedContact& contact : contacts) {
    sources.Add(contact.source);
    workers.push_back(contact.worker.empty() ? options_.worker : contact.worker);
    keys.push_back(ContactKey(contact.record));
    for (int i = 0; i < ContactRecord::kFieldCount; ++i) fields[i].push_back(contact.record.Field(i));
  }
  PostgresValues values;
  values.Int64(crawl_);
  sources.Bind(values);
  values.BytesArray(workers).BytesArray(keys);
  for (const std::vector<std::string>& field : fields) values.BytesArray(field);
  connection_.Run(kInsertContacts, values);
}

std::vector<CrawlCounts> PostgresCrawlFrontier::Status() {
  if (FindCrawl(false)) ReapExpiredLeases();
  const PostgresRows rows = connection_.Run(kStatus);
  std::vector<CrawlCounts> all;
  for (int row = 0; row < rows.Count(); ++row) {
    CrawlCounts counts;
    counts.crawlName = rows.Bytes(row, 0);
    counts.queued = rows.Int64(row, 1);
    counts.leased = rows.Int64(row, 2);
    counts.done = rows.Int64(row, 3);
    counts.failed = rows.Int64(row, 4);
    counts.pagesPerMinute = static_cast<double>(rows.Int64(row, 5));
    all.push_back(std::move(counts));
  }
  return all;
}

std::vector<SourcedContact> PostgresCrawlFrontier::Contacts() {
  if (!FindCrawl(false)) return {};
  const PostgresRows rows = connection_.Run(kSelectContacts, PostgresValues().Int64(crawl_));
  std::vector<SourcedContact> contacts(rows.Count());
  for (int row = 0; row < rows.Count(); ++row) {
    contacts[row].source = SourceOf(rows, row);
    contacts[row].worker = rows.Bytes(row, 6);
    for (int i = 0; i < ContactRecord::kFieldCount; ++i) {
      contacts[row].record.Field(i) = rows.Bytes(row, 7 + i);
    }
  }
  return contacts;
}

std::vector<SourcedLine> PostgresCrawlFrontier::Lines() {
  if (!FindCrawl(false)) return {};
  const PostgresRows rows = connection_.Run(kSelectLines, PostgresValues().Int64(crawl_));
  std::vector<SourcedLine> lines(rows.Count());
  for (int row = 0; row < rows.Count(); ++row) {
    lines[row].source = SourceOf(rows, row);
    lines[row].line = rows.Bytes(row, 6);
  }
  return lines;
}

std::unique_ptr<CrawlFrontier> OpenPostgresCrawlFrontier(const std::string& uri,
                                                        const CrawlFrontierOptions& options) {
  return std::make_unique<PostgresCrawlFrontier>(uri, options);
}

}  // namespace sarvex
