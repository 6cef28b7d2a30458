#pragma once
// SQLite helpers of the program's files: running plain SQL, and a prepared
// statement, finalised when it goes out of scope, with the binding the files
// use: texts are stored as bytes (GBK stays GBK).

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace sarvex {

// Runs SQL that returns no rows; false when SQLite refuses it (sqlite3_errmsg says why).
inline bool ExecSql(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Gives the file a rollback journal, never WAL: WAL maps a shared-memory file
// ("<file>-shm") into the program, and once that file cannot be written (made
// immutable, its disk full, ...) the next write through the mapping ends the
// program with SIGBUS, with no word to the user. A file left in WAL mode (by an
// earlier version) is taken out of it without that file: in exclusive locking
// mode SQLite keeps the WAL's index in the program's own memory. `exec` runs one
// statement (ExecSql, or one that waits for other programs' locks); false when
// one failed (sqlite3_errmsg says why). Called before anything else reads the file.
template <class Exec>
bool UseRollbackJournal(Exec&& exec) {
  return exec("PRAGMA locking_mode=EXCLUSIVE") && exec("PRAGMA journal_mode=DELETE") &&
         exec("PRAGMA locking_mode=NORMAL");
}

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  SqliteStatement(SqliteStatement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  SqliteStatement& operator=(SqliteStatement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  void BindText(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBytes(int index, std::string_view bytes) {
    if (bytes.empty()) {
      sqlite3_bind_zeroblob(stmt_, index, 0);  // an empty value, not a missing one
    } else {
      sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_TRANSIENT);
    }
  }
  // Column `index` of the current row as bytes; empty for NULL.
  std::string Bytes(int index) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                 : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace sarvex
