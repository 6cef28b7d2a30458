#include "harvest/frontier/postgres_frontier_schema.h"

namespace sarvex {
namespace {

// Serializes the making of the tables between workers; any fixed number will do.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(5327710619340282)";

// Texts and addresses are bytea: GBK bytes kept as they are, never converted.
// Addresses and contacts are unique per crawl by a SHA-256 digest of their key
// (an address may be longer than a btree entry allows). States: 0 queued,
// 1 leased, 2 done, 3 failed. A host's queued count changes in the statement
// that queues, leases or queues again one of its addresses, so the host to
// lease from next is the first entry of sarvex_crawl_hosts_waiting, which
// holds only hosts with something queued. A host never leased has its last
// lease at -infinity: it has waited longest. The count itself is in no index,
// so that a change of it alone leaves the index as it is (a heap-only update,
// in the room the fill factor keeps).
constexpr const char* kTables = R"sql(
CREATE TABLE sarvex_frontier_version (version integer NOT NULL);
CREATE TABLE sarvex_crawls (
  id bigserial PRIMARY KEY,
  name bytea NOT NULL UNIQUE);
CREATE TABLE sarvex_crawl_hosts (
  id bigserial PRIMARY KEY,
  crawl bigint NOT NULL,
  host bytea NOT NULL,
  host_digest bytea NOT NULL,
  last_lease timestamptz NOT NULL DEFAULT '-infinity',
  queued integer NOT NULL DEFAULT 0,
  has_queued boolean GENERATED ALWAYS AS (queued > 0) STORED,
  UNIQUE (crawl, host_digest)) WITH (fillfactor = 50);
CREATE INDEX sarvex_crawl_hosts_waiting ON sarvex_crawl_hosts (crawl, last_lease, id)
  WHERE has_queued;
CREATE TABLE sarvex_crawl_addresses (
  id bigserial PRIMARY KEY,
  crawl bigint NOT NULL,
  host bigint NOT NULL,
  address bytea NOT NULL,
  address_digest bytea NOT NULL,
  state smallint NOT NULL,
  attempts integer NOT NULL DEFAULT 0,
  token text,
  expiry timestamptz,
  done_at timestamptz,
  reason bytea,
  UNIQUE (crawl, address_digest));
CREATE INDEX sarvex_crawl_addresses_queued ON sarvex_crawl_addresses (crawl, id) WHERE state = 0;
CREATE INDEX sarvex_crawl_addresses_queued_by_host
  ON sarvex_crawl_addresses (crawl, host, id) WHERE state = 0;
CREATE INDEX sarvex_crawl_addresses_leased ON sarvex_crawl_addresses (crawl, expiry) WHERE state = 1;
CREATE INDEX sarvex_crawl_addresses_done
  ON sarvex_crawl_addresses (crawl, done_at) WHERE done_at IS NOT NULL;
CREATE TABLE sarvex_crawl_contacts (
  id bigserial PRIMARY KEY,
  crawl bigint NOT NULL,
  contact_digest bytea NOT NULL,
  company bytea NOT NULL,
  contact bytea NOT NULL,
  phone bytea NOT NULL,
  mobile bytea NOT NULL,
  fax bytea NOT NULL,
  address bytea NOT NULL,
  postcode bytea NOT NULL,
  email bytea NOT NULL,
  homepage bytea NOT NULL,
  person_in_charge bytea NOT NULL,
  source_kind smallint NOT NULL,
  engine_number integer NOT NULL,
  engine_caption bytea NOT NULL,
  source_address bytea NOT NULL,
  keyword bytea NOT NULL,
  source_time bigint NOT NULL,
  worker bytea NOT NULL,
  UNIQUE (crawl, contact_digest));
CREATE TABLE sarvex_crawl_lines (
  id bigserial PRIMARY KEY,
  crawl bigint NOT NULL,
  line bytea NOT NULL,
  source_kind smallint NOT NULL,
  engine_number integer NOT NULL,
  engine_caption bytea NOT NULL,
  source_address bytea NOT NULL,
  keyword bytea NOT NULL,
  source_time bigint NOT NULL);
CREATE INDEX sarvex_crawl_lines_of_crawl ON sarvex_crawl_lines (crawl, id);
)sql";

}  // namespace

void PrepareFrontierSchema(PostgresConnection& connection) {
  PostgresTransaction transaction(connection);
  connection.RunPlain(kSchemaLock);
  const PostgresRows present =
      connection.Run("SELECT to_regclass('sarvex_frontier_version') IS NOT NULL");
  if (present.Bool(0, 0)) {
    const PostgresRows versions = connection.Run("SELECT version FROM sarvex_frontier_version");
    const int version = versions.Count() == 1 ? versions.Int32(0, 0) : -1;
    if (version != kFrontierSchemaVersion) {
      connection.Throw("the database holds crawl tables of version " +
                       (version < 0 ? std::string("unknown") : std::to_string(version)) +
                       ", this program knows version " +
                       std::to_string(kFrontierSchemaVersion) + " only; it is left as it is");
    }
  } else {
    connection.RunPlain(kTables);
    connection.Run("INSERT INTO sarvex_frontier_version (version) VALUES ($1)",
                   PostgresValues().Int32(kFrontierSchemaVersion));
  }
  transaction.Commit();
}

}  // namespace sarvex
