#pragma once
// The SQLite file behind a crawl frontier: opening it, telling a frontier of
// this version from every other file, giving a new file its tables, and running
// statements whose faults come out as CrawlStoreError naming the file.
//
// A file is a frontier when its header carries the frontier's application id;
// its user_version is the schema's version. An empty file (or a missing one,
// made with mode 0600) becomes a frontier; anything else (another program's
// SQLite file, a text file, a frontier of another version, a damaged one) is
// refused without a byte of it written.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/sqlite_statement.h"

namespace sarvex {

// The version of the tables this program reads and writes.
inline constexpr int kFrontierSchemaVersion = 1;

class FrontierDatabase {
 public:
  // Opens `file`; throws CrawlStoreError when it is no frontier of this version,
  // is damaged or cannot be opened.
  explicit FrontierDatabase(std::filesystem::path file);
  ~FrontierDatabase();
  FrontierDatabase(const FrontierDatabase&) = delete;
  FrontierDatabase& operator=(const FrontierDatabase&) = delete;

  sqlite3* get() const { return db_; }
  const std::filesystem::path& File() const { return file_; }

  // A prepared statement; throws when SQLite refuses it (a file whose tables
  // are not the frontier's).
  SqliteStatement Prepare(const std::string& sql) const;
  // Runs SQL that returns no rows; throws on a fault.
  void Exec(const char* sql) const;
  // Throws "<file>: <SQLite's reason in words>", the reason being `reason` or,
  // without one, SQLite's message for the last call.
  [[noreturn]] void Fail(std::string_view reason = {}) const;

 private:
  void RefuseByHeader() const;
  void Identify(bool& isNew);
  void UseWriteAheadLog();
  void CreateTables();
  void CheckSound();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

void BindValue(SqliteStatement& statement, int index, std::int64_t number);
void BindValue(SqliteStatement& statement, int index, std::string_view bytes);

// One run of a prepared statement with its values bound to ?1, ?2, ...; the
// statement is reset when the run ends, so that no read outlives it.
class StatementRun {
 public:
  template <class... Values>
  StatementRun(const FrontierDatabase& db, SqliteStatement& statement, const Values&... values)
      : db_(db), statement_(statement) {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
    int index = 1;
    (BindValue(statement_, index++, values), ...);
  }
  ~StatementRun() { sqlite3_reset(statement_.get()); }
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;

  // Steps once: true with a row to read, false when there are no more.
  bool Next();
  // Steps through a statement that returns no rows; how many rows it changed.
  int Done();

  bool IsNull(int column) const;
  std::int64_t Number(int column) const;
  std::string Bytes(int column) const { return statement_.Bytes(column); }

 private:
  const FrontierDatabase& db_;
  SqliteStatement& statement_;
};

// A transaction rolled back unless committed. A writer takes the write lock
// before it reads ("BEGIN IMMEDIATE"), so two workers wait for each other
// instead of one failing half-way.
class FrontierTransaction {
 public:
  enum class Access { Read, Write };
  FrontierTransaction(const FrontierDatabase& db, Access access);
  ~FrontierTransaction();
  FrontierTransaction(const FrontierTransaction&) = delete;
  FrontierTransaction& operator=(const FrontierTransaction&) = delete;
  void Commit();

 private:
  const FrontierDatabase& db_;
  bool open_ = true;
};

}  // namespace sarvex
