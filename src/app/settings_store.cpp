/*
 * Stores settings in one SQLite table keyed by normalised key path and name, opening the file on
 * the first read or write while the store's mutex is held. Opening turns on WAL and full sync and
 * creates the table. Each read or write prepares a Statement, binds the normalised keys and steps
 * it, retrying while another program holds a lock. A write runs inside an immediate transaction
 * and is rolled back on failure.
 */
#include "app/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "common/codepage.h"

namespace sarvex {
namespace {

constexpr int kBusyTimeoutMs = 10000;

// A prepared statement finalised when it goes out of scope.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, and operator bool reports that before anything is bound.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the temporary normalised keys may be
    // destroyed once bound.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBytes(int index, std::string_view bytes) {
    if (bytes.empty()) {
      // An empty string_view may have a null data pointer, and binding a null blob gives SQL NULL,
      // which the NOT NULL value column would refuse.
      sqlite3_bind_zeroblob(stmt_, index, 0);  // an empty value, not a missing one
    } else {
      sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_TRANSIENT);
    }
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool IsBusy(int rc) {
  // Extended codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT, for example,
  // counts as busy too.
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::chrono::steady_clock::time_point BusyDeadline() {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
}

void WaitBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// Steps a prepared statement once, retrying while the file is busy.
int StepPatiently(sqlite3_stmt* stmt) {
  const auto deadline = BusyDeadline();
  for (;;) {
    const int rc = sqlite3_step(stmt);
    // After the deadline the busy code itself is returned, and callers treat it as a failure.
    if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
    sqlite3_reset(stmt);
    WaitBriefly();
  }
}

// Runs a statement, retrying while another program holds a lock the busy
// handler does not wait for (switching to WAL or creating the table while a
// second program opens the same new file).
bool ExecPatiently(sqlite3* db, const char* sql) {
  const auto deadline = BusyDeadline();
  for (;;) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return false;
    WaitBriefly();
  }
}

}  // namespace

std::string NormalSettingKey(std::string_view gbk) {
  std::size_t begin = 0;
  std::size_t end = gbk.size();
  while (begin < end && gbk[begin] == '\\') ++begin;
  while (end > begin && gbk[end - 1] == '\\') --end;
  std::string key = GbkToUtf8(gbk.substr(begin, end - begin));
  for (char& c : key) {
    // Only ASCII capitals change; every byte of a non-ASCII UTF-8 character is above 0x7F and
    // stays as it is.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

SettingsStore::SettingsStore(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

SettingsStore::~SettingsStore() {
  if (db_) sqlite3_close(db_);
}

bool SettingsStore::Open() const {
  // Callers hold mutex_; db_ is mutable so this const method can keep the first successful handle
  // and return at once afterwards.
  if (db_) return true;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file_.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // FULL sync makes a commit reach the disk before COMMIT returns, which WriteSetting's durability
  // rests on; WAL lets other programs keep reading during a write.
  const bool ready = ExecPatiently(db, "PRAGMA journal_mode=WAL") &&
                     ExecPatiently(db, "PRAGMA synchronous=FULL") &&
                     ExecPatiently(db,
                          "CREATE TABLE IF NOT EXISTS setting ("
                          " key_path TEXT NOT NULL, name TEXT NOT NULL, value BLOB NOT NULL,"
                          " PRIMARY KEY (key_path, name))");
  // db_ stays null after a failure here, so the next call tries the whole opening again.
  if (!ready) {
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  return true;
}

std::string SettingsStore::ReadSetting(std::string_view name, std::string_view keyPath) const {
  std::lock_guard lock(mutex_);
  if (!Open()) return {};
  Statement read(db_, "SELECT value FROM setting WHERE key_path = ?1 AND name = ?2");
  if (!read) return {};
  read.BindText(1, NormalSettingKey(keyPath));
  read.BindText(2, NormalSettingKey(name));
  // No row, a timeout or an error all read as empty text, the same as a stored empty value.
  if (StepPatiently(read.get()) != SQLITE_ROW) return {};
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read.get(), 0));
  const int size = sqlite3_column_bytes(read.get(), 0);
  return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

bool SettingsStore::WriteSetting(std::string_view name, std::string_view value,
                                 std::string_view keyPath) {
  std::lock_guard lock(mutex_);
  if (!Open()) return false;
  // IMMEDIATE takes the write lock up front, so two programs writing at once
  // wait for each other (busy timeout) instead of failing half-way.
  if (!ExecPatiently(db_, "BEGIN IMMEDIATE")) return false;
  Statement write(db_,
                  "INSERT INTO setting (key_path, name, value) VALUES (?1, ?2, ?3)"
                  " ON CONFLICT (key_path, name) DO UPDATE SET value = excluded.value");
  bool ok = static_cast<bool>(write);
  if (ok) {
    write.BindText(1, NormalSettingKey(keyPath));
    write.BindText(2, NormalSettingKey(name));
    write.BindBytes(3, value);
    ok = StepPatiently(write.get()) == SQLITE_DONE;
  }
  if (ok && ExecPatiently(db_, "COMMIT")) return true;
  // Rollback ends the transaction begun above, whether the statement or the commit failed, and
  // releases the write lock.
  Exec(db_, "ROLLBACK");
  return false;
}

}  // namespace sarvex
