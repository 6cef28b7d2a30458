#include "common/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "common/codepage.h"
#include "common/sqlite_reason.h"
#include "common/sqlite_statement.h"

namespace sarvex {
namespace {

bool IsBusy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Before(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::steady_clock::now() < deadline;
}

void WaitBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// Longer than WaitBriefly, with the system's lag on top.
constexpr std::chrono::milliseconds kPauseAfterWrite{5};

// SQLite's busy handler: wait while another program holds the lock, up to the
// deadline of the call in progress.
int WaitForLock(void* deadline, int) {
  if (!Before(*static_cast<std::chrono::steady_clock::time_point*>(deadline))) return 0;
  WaitBriefly();
  return 1;
}

// Steps a prepared statement once, retrying while the file is busy.
int StepPatiently(sqlite3_stmt* stmt, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (!IsBusy(rc) || !Before(deadline)) return rc;
    sqlite3_reset(stmt);
    WaitBriefly();
  }
}

// Runs a statement, retrying while another program holds a lock the busy
// handler does not wait for (switching to WAL or creating the table while a
// second program opens the same new file).
bool ExecPatiently(sqlite3* db, const char* sql, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (!IsBusy(rc) || !Before(deadline)) return false;
    WaitBriefly();
  }
}

// Empty text when SQLite's quick check finds the file sound, else what it found.
std::string Damage(sqlite3* db, std::chrono::steady_clock::time_point deadline) {
  SqliteStatement check(db, "PRAGMA quick_check(1)");
  if (!check) return sqlite3_errmsg(db);
  const int rc = StepPatiently(check.get(), deadline);
  if (rc != SQLITE_ROW) return sqlite3_errstr(rc);
  const std::string found = check.Bytes(0);
  return found == "ok" ? std::string() : "damaged: " + found;
}

}  // namespace

std::string NormalSettingKey(std::string_view gbk) {
  std::size_t begin = 0;
  std::size_t end = gbk.size();
  while (begin < end && gbk[begin] == '\\') ++begin;
  while (end > begin && gbk[end - 1] == '\\') --end;
  std::string key = GbkToUtf8(gbk.substr(begin, end - begin));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

SettingsStore::SettingsStore(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

SettingsStore::~SettingsStore() {
  if (db_) sqlite3_close(db_);
}

void SettingsStore::SetFailureHandler(FailureHandler handler) {
  std::lock_guard lock(mutex_);
  onFailure_ = std::move(handler);
}

std::string SettingsStore::Open() const {
  if (db_) return {};
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file_.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    if (ec) reason += " (" + ec.message() + ")";
    sqlite3_close(db);
    return reason;
  }
  sqlite3_busy_handler(db, WaitForLock, &lockDeadline_);
  // Settings are written rarely: a rollback journal, no shared memory (see
  // UseRollbackJournal). The exclusive lock taken meanwhile goes at the next access.
  // A damaged file can read without an error and still give one value for
  // another (a broken index): once the journal no longer needs the shared
  // memory, the file is checked before anything is read or written.
  std::string damage;
  const bool ready =
      UseRollbackJournal([&](const char* sql) { return ExecPatiently(db, sql, lockDeadline_); }) &&
      (damage = Damage(db, lockDeadline_)).empty() &&
      ExecPatiently(db, "PRAGMA synchronous=FULL", lockDeadline_) &&
      ExecPatiently(db,
                    "CREATE TABLE IF NOT EXISTS setting ("
                    " key_path TEXT NOT NULL, name TEXT NOT NULL,"
                    " value BLOB NOT NULL, PRIMARY KEY (key_path, name))",
                    lockDeadline_);
  if (!ready) {
    std::string reason = damage.empty() ? sqlite3_errmsg(db) : damage;
    sqlite3_close(db);
    return reason;
  }
  db_ = db;
  return {};
}

std::string SettingsStore::Read(const Key& key, std::string& value) const {
  if (std::string reason = Open(); !reason.empty()) return reason;
  SqliteStatement read(db_, "SELECT value FROM setting WHERE key_path = ?1 AND name = ?2");
  if (!read) return sqlite3_errmsg(db_);
  read.BindText(1, key.first);
  read.BindText(2, key.second);
  const int rc = StepPatiently(read.get(), lockDeadline_);
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) return sqlite3_errstr(rc);
  value = read.Bytes(0);
  return {};
}

std::string SettingsStore::WriteWithUnsaved() {
  if (std::string reason = Open(); !reason.empty()) return reason;
  // IMMEDIATE takes the write lock up front, so two programs writing at once
  // wait for each other instead of failing half-way.
  if (!ExecPatiently(db_, "BEGIN IMMEDIATE", lockDeadline_)) {
    return Failed(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
  }
  SqliteStatement write(db_,
                        "INSERT INTO setting (key_path, name, value) VALUES (?1, ?2, ?3)"
                        " ON CONFLICT (key_path, name) DO UPDATE SET value = excluded.value");
  int rc = write ? SQLITE_DONE : sqlite3_errcode(db_);
  for (auto it = unsaved_.begin(); rc == SQLITE_DONE && it != unsaved_.end(); ++it) {
    sqlite3_reset(write.get());
    write.BindText(1, it->first.first);
    write.BindText(2, it->first.second);
    write.BindBytes(3, it->second);
    rc = StepPatiently(write.get(), lockDeadline_);
  }
  if (rc == SQLITE_DONE && ExecPatiently(db_, "COMMIT", lockDeadline_)) {
    // Another program waiting for the lock looks again every few milliseconds:
    // a moment's pause lets it in before this one's next write takes the lock
    // again, so a program writing many settings in a row shuts no other out.
    std::this_thread::sleep_for(kPauseAfterWrite);
    return {};
  }
  std::string reason = rc == SQLITE_DONE ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  const int code = sqlite3_extended_errcode(db_);
  ExecSql(db_, "ROLLBACK");
  return Failed(std::move(reason), code);
}

std::string SettingsStore::Failed(std::string reason, int code) {
  // The file was deleted or moved while this store had it open: SQLite writes
  // no more to it. The next write makes the file anew, with what is unsaved.
  if (code == SQLITE_READONLY_DBMOVED) {
    sqlite3_close_v2(db_);  // once the statements still open are finalised
    db_ = nullptr;
    return std::string(kDatabaseMoved);
  }
  return reason;
}

// While another program keeps the file locked, only the first call waits: the
// window must not freeze for a second at every switch the user clicks.
void SettingsStore::StartLockWait() const {
  const auto now = std::chrono::steady_clock::now();
  lockDeadline_ = lockWaitSpent_ ? now : now + kLockWait;
}

// Only a write shows that the lock is free again; reads go on beside a writer.
void SettingsStore::EndLockWait(bool writeSucceeded) const {
  lockWaitSpent_ = !writeSucceeded && std::chrono::steady_clock::now() >= lockDeadline_;
}

void SettingsStore::ReportOnce(const std::string& reason) const {
  FailureHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (reported_ || !onFailure_) return;
    reported_ = true;
    handler = onFailure_;
  }
  handler(file_.string() + ": " + SqliteReasonInWords(reason));
}

std::string SettingsStore::ReadSetting(std::string_view name, std::string_view keyPath) const {
  std::string value;
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    const Key key{NormalSettingKey(keyPath), NormalSettingKey(name)};
    if (const auto kept = unsaved_.find(key); kept != unsaved_.end()) return kept->second;
    StartLockWait();
    failure = Read(key, value);
  }
  if (!failure.empty()) ReportOnce(failure);
  return value;
}

bool SettingsStore::WriteSetting(std::string_view name, std::string_view value,
                                 std::string_view keyPath) {
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    unsaved_[Key{NormalSettingKey(keyPath), NormalSettingKey(name)}] = std::string(value);
    StartLockWait();
    failure = WriteWithUnsaved();
    EndLockWait(failure.empty());
    if (failure.empty()) unsaved_.clear();
  }
  if (!failure.empty()) ReportOnce(failure);
  return failure.empty();
}

}  // namespace sarvex
