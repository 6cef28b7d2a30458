#include "harvest/frontier/sqlite_frontier_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#include "common/sqlite_reason.h"
#include "harvest/frontier/crawl_frontier.h"

namespace sarvex {
namespace {

// "SvCF" in the file's header: a crawl frontier of this program.
constexpr std::int64_t kFrontierApplicationId = 0x53764346;

// While another worker holds the lock: look again this often, and give up
// after this many looks (about ten seconds: long enough for other workers'
// transactions, short enough to give up on a file some program keeps locked).
constexpr std::chrono::milliseconds kLockPoll{2};
constexpr int kLockPolls = 5000;

int WaitForLock(void*, int looks) {
  if (looks >= kLockPolls) return 0;
  std::this_thread::sleep_for(kLockPoll);
  return 1;
}

// States of an address: the literals below (the partial indexes name them).
//   0 queued, 1 leased, 2 done, 3 failed
// host.next_queued is the host's first queued address, kept by the triggers, so
// that the host to lease from next is one look into host_waiting.
constexpr const char* kSchema = R"(
CREATE TABLE crawl (id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE);
CREATE TABLE host (id INTEGER PRIMARY KEY, crawl INTEGER NOT NULL, name BLOB NOT NULL,
  last_lease INTEGER NOT NULL DEFAULT 0, next_queued INTEGER, UNIQUE (crawl, name));
CREATE INDEX host_waiting ON host (crawl, last_lease, next_queued) WHERE next_queued IS NOT NULL;
CREATE TABLE address (id INTEGER PRIMARY KEY, crawl INTEGER NOT NULL, key BLOB NOT NULL,
  address BLOB NOT NULL, host INTEGER NOT NULL, state INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0, token BLOB, expiry INTEGER, done_at INTEGER, reason BLOB,
  UNIQUE (crawl, key));
CREATE INDEX address_state ON address (crawl, state, id);
CREATE INDEX address_lease_end ON address (crawl, expiry) WHERE state = 1;
CREATE INDEX address_host_queue ON address (host, id) WHERE state = 0;
CREATE INDEX address_done_at ON address (crawl, done_at) WHERE done_at IS NOT NULL;
CREATE TRIGGER address_queued AFTER INSERT ON address WHEN new.state = 0 BEGIN
  UPDATE host SET next_queued = coalesce(min(next_queued, new.id), new.id) WHERE id = new.host;
END;
CREATE TRIGGER address_queued_again AFTER UPDATE OF state ON address
  WHEN old.state <> 0 AND new.state = 0 BEGIN
  UPDATE host SET next_queued = coalesce(min(next_queued, new.id), new.id) WHERE id = new.host;
END;
CREATE TRIGGER address_left_queue AFTER UPDATE OF state ON address
  WHEN old.state = 0 AND new.state <> 0 BEGIN
  UPDATE host SET next_queued =
    (SELECT min(id) FROM address WHERE host = new.host AND state = 0) WHERE id = new.host;
END;
CREATE TABLE contact (id INTEGER PRIMARY KEY, crawl INTEGER NOT NULL, key BLOB NOT NULL,
  company BLOB NOT NULL, contact BLOB NOT NULL, phone BLOB NOT NULL, mobile BLOB NOT NULL,
  fax BLOB NOT NULL, address BLOB NOT NULL, postcode BLOB NOT NULL, email BLOB NOT NULL,
  homepage BLOB NOT NULL, person_in_charge BLOB NOT NULL,
  source_kind INTEGER NOT NULL, engine_number INTEGER NOT NULL, engine_caption BLOB NOT NULL,
  page BLOB NOT NULL, keyword BLOB NOT NULL, time INTEGER NOT NULL, worker BLOB NOT NULL,
  UNIQUE (crawl, key));
CREATE INDEX contact_order ON contact (crawl, id);
CREATE TABLE line (id INTEGER PRIMARY KEY, crawl INTEGER NOT NULL, line BLOB NOT NULL,
  source_kind INTEGER NOT NULL, engine_number INTEGER NOT NULL, engine_caption BLOB NOT NULL,
  page BLOB NOT NULL, keyword BLOB NOT NULL, time INTEGER NOT NULL);
CREATE INDEX line_order ON line (crawl, id);
PRAGMA application_id = 1400259398;
PRAGMA user_version = 1;
)";
static_assert(kFrontierApplicationId == 1400259398 && kFrontierSchemaVersion == 1,
              "the schema's pragmas name the id and the version");

constexpr std::string_view kNotAFrontier =
    "不是抓取队列文件 (an SQLite file, but not a crawl frontier)";

// What an SQLite file's first 100 bytes say; nothing for any other file.
struct FileHeader {
  bool wal = false;  // the file is in WAL mode
  std::int64_t applicationId = 0;
  std::int64_t version = 0;  // user_version
};

FileHeader ReadHeader(const std::filesystem::path& file) {
  unsigned char bytes[100] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes) ||
      std::memcmp(bytes, "SQLite format 3", 16) != 0) {
    return {};
  }
  const auto number = [&](int at) {
    return std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) << 24 |
                                                  bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                                  bytes[at + 3])};
  };
  FileHeader header;
  header.wal = bytes[18] == 2 || bytes[19] == 2;  // the write and read versions
  header.version = number(60);
  header.applicationId = number(68);
  return header;
}

std::string UnknownVersion(std::int64_t version) {
  return "版本不明的抓取队列文件 (a crawl frontier of version " + std::to_string(version) +
         "; this program knows version " + std::to_string(kFrontierSchemaVersion) + ")";
}

bool IsBusy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Makes `file` with mode 0600 unless it exists. A failure is left to SQLite's
// open, which tells it in its words.
void MakeWhenMissing(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

FrontierDatabase::FrontierDatabase(std::filesystem::path file) : file_(std::move(file)) {
  MakeWhenMissing(file_);
  RefuseByHeader();
  // An absolute name: SQLite never reads it as a "file:" URI.
  const std::filesystem::path absolute = std::filesystem::absolute(file_);
  if (sqlite3_open_v2(absolute.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    if (!db_) Fail("out of memory");
    const std::string reason = sqlite3_errmsg(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    Fail(reason);
  }
  try {
    sqlite3_busy_handler(db_, WaitForLock, nullptr);
    // The file is read before it is known to be a frontier: its triggers and
    // views may call no function with side effects, and nothing may write its
    // schema but the statements here.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    bool isNew = false;
    Identify(isNew);
    if (isNew) {
      CreateTables();
    } else {
      CheckSound();
    }
    UseWriteAheadLog();
  } catch (...) {
    sqlite3_close_v2(db_);
    throw;
  }
}

FrontierDatabase::~FrontierDatabase() {
  sqlite3_close_v2(db_);  // once the statements are finalised
}

void FrontierDatabase::Fail(std::string_view reason) const {
  const std::string why = reason.empty() ? std::string(sqlite3_errmsg(db_)) : std::string(reason);
  throw CrawlStoreError(file_.string() + ": " + SqliteReasonInWords(why));
}

SqliteStatement FrontierDatabase::Prepare(const std::string& sql) const {
  SqliteStatement statement(db_, sql.c_str());
  if (!statement) Fail();
  return statement;
}

void FrontierDatabase::Exec(const char* sql) const {
  if (!ExecSql(db_, sql)) Fail();
}

void FrontierDatabase::RefuseByHeader() const {
  // Told before SQLite reads the file, which would make a file in WAL mode a
  // log and an index beside it, and write the log into it at the end.
  const FileHeader header = ReadHeader(file_);
  if (header.applicationId == kFrontierApplicationId) {
    if (header.version != kFrontierSchemaVersion) Fail(UnknownVersion(header.version));
  } else if (header.applicationId != 0 || header.wal) {
    Fail(kNotAFrontier);
  }
}

void FrontierDatabase::Identify(bool& isNew) {
  // Read again through SQLite: the header may have been changed by a log not
  // yet written into the file, and only SQLite counts another program's tables.
  const auto number = [&](const char* sql) {
    SqliteStatement statement = Prepare(sql);
    StatementRun run(*this, statement);
    if (!run.Next()) Fail();
    return run.Number(0);
  };
  const std::int64_t applicationId = number("PRAGMA application_id");
  const std::int64_t version = number("PRAGMA user_version");
  const std::int64_t tables = number("SELECT count(*) FROM sqlite_master");
  if (applicationId == kFrontierApplicationId) {
    if (version != kFrontierSchemaVersion) Fail(UnknownVersion(version));
  } else if (applicationId != 0 || version != 0 || tables != 0) {
    Fail(kNotAFrontier);
  }
  isNew = applicationId == 0;
}

void FrontierDatabase::UseWriteAheadLog() {
  // The workers write at nearly every call (a lease is a write). With a
  // rollback journal each commit costs several syncs of the disk (about 20 ms
  // on a virtual machine's disk) while no other worker may even read; with a
  // write-ahead log a commit is an append, readers go on beside the writer,
  // and with synchronous=NORMAL the disk is synced at checkpoints only. A
  // power cut may then lose the last commits, never the file's consistency:
  // the crawl loads those pages again. The log's shared-memory index needs the
  // workers on one machine, which is what this store is for. Switching takes a
  // lock the busy handler does not wait for while a second worker opens the
  // same new file: it is tried again.
  for (int looks = 0;; ++looks) {
    const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) break;
    if (!IsBusy(rc) || looks >= kLockPolls) Fail();
    std::this_thread::sleep_for(kLockPoll);
  }
  Exec("PRAGMA synchronous=NORMAL");
}

void FrontierDatabase::CreateTables() {
  FrontierTransaction transaction(*this, FrontierTransaction::Access::Write);
  // Another worker may have made the tables since the header was read.
  SqliteStatement count = Prepare("SELECT count(*) FROM sqlite_master");
  std::int64_t tables = 0;
  {
    StatementRun run(*this, count);
    if (!run.Next()) Fail();
    tables = run.Number(0);
  }
  if (tables == 0) Exec(kSchema);
  transaction.Commit();
}

void FrontierDatabase::CheckSound() {
  // A damaged file can read without an error and still give one address for
  // another (a broken index): it is checked before anything is read from it.
  // The first problem is enough to refuse it.
  SqliteStatement check = Prepare("PRAGMA quick_check(1)");
  StatementRun run(*this, check);
  if (!run.Next()) Fail();
  std::string found = run.Bytes(0);
  if (found == "ok") return;
  // One problem per line, after a line naming the schema ("*** in database main ***").
  if (const std::size_t end = found.find("***\n");
      found.starts_with("***") && end != std::string::npos) {
    found.erase(0, end + 4);
  }
  std::replace(found.begin(), found.end(), '\n', ' ');
  Fail("文件已损坏 (damaged: " + found + ")");
}

void BindValue(SqliteStatement& statement, int index, std::int64_t number) {
  sqlite3_bind_int64(statement.get(), index, number);
}

void BindValue(SqliteStatement& statement, int index, std::string_view bytes) {
  statement.BindBytes(index, bytes);
}

bool StatementRun::Next() {
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail();
}

int StatementRun::Done() {
  while (Next()) {
  }
  return sqlite3_changes(db_.get());
}

bool StatementRun::IsNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t StatementRun::Number(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}

FrontierTransaction::FrontierTransaction(const FrontierDatabase& db, Access access) : db_(db) {
  db_.Exec(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

FrontierTransaction::~FrontierTransaction() {
  if (open_) ExecSql(db_.get(), "ROLLBACK");
}

void FrontierTransaction::Commit() {
  db_.Exec("COMMIT");
  open_ = false;
}

}  // namespace sarvex
