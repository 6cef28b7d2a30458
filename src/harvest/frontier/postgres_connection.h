#pragma once
// One libpq connection of a frontier store. Every statement binds its values
// (in binary: bytea travels as bytes, never converted between encodings) and
// is prepared once per connection; results come back in binary. Every fault
// is thrown as PostgresError, naming the server without its password.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "harvest/frontier/crawl_frontier.h"

namespace sarvex {

class PostgresError : public CrawlStoreError {
 public:
  PostgresError(const std::string& message, std::string sqlState)
      : CrawlStoreError(message), sqlState_(std::move(sqlState)) {}
  // The server's five-character error code; empty when the fault is the connection's.
  const std::string& SqlState() const { return sqlState_; }

 private:
  std::string sqlState_;
};

// The values bound to one statement's $1, $2, ... in order.
class PostgresValues {
 public:
  PostgresValues& Int64(std::int64_t value);
  PostgresValues& Int32(std::int32_t value);
  PostgresValues& Bytes(std::string_view value);  // bytea
  PostgresValues& Text(std::string_view value);   // text (ASCII)
  PostgresValues& BytesArray(const std::vector<std::string>& values);  // bytea[]
  PostgresValues& Int16Array(const std::vector<std::int16_t>& values);
  PostgresValues& Int32Array(const std::vector<std::int32_t>& values);
  PostgresValues& Int64Array(const std::vector<std::int64_t>& values);

 private:
  friend class PostgresConnection;
  template <typename Integer>
  PostgresValues& IntegerArray(const std::vector<Integer>& values, Oid elementType);
  PostgresValues& Add(Oid type, std::string bytes);

  std::vector<Oid> types_;
  std::vector<std::string> bytes_;
};

// A statement's rows, read by row and column.
class PostgresRows {
 public:
  explicit PostgresRows(PGresult* result) : result_(result, &PQclear) {}
  bool Ok(ExecStatusType status) const { return PQresultStatus(result_.get()) == status; }
  const PGresult* Result() const { return result_.get(); }
  int Count() const { return PQntuples(result_.get()); }
  // Rows a statement without RETURNING changed.
  std::int64_t Changed() const;
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
  std::int64_t Int64(int row, int column) const;  // bigint
  std::int32_t Int32(int row, int column) const;  // integer
  std::int16_t Int16(int row, int column) const;  // smallint
  bool Bool(int row, int column) const;
  std::string Bytes(int row, int column) const;  // bytea or text

 private:
  std::string_view Raw(int row, int column) const;
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

class PostgresConnection {
 public:
  // Connects to `where`, a libpq URI or key=value text; throws PostgresError.
  explicit PostgresConnection(std::string where);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Runs `sql` with `values` bound, preparing it on its first use.
  PostgresRows Run(const std::string& sql, const PostgresValues& values = {});
  // Statements without values (BEGIN, COMMIT, schema changes).
  void RunPlain(const char* sql);

  // Faults in the form every message of the store takes: the store's own
  // finding, and one of the server or libpq (`result` may be null).
  [[noreturn]] void Throw(std::string_view what) const;
  [[noreturn]] void Throw(std::string_view what, const PGresult* result) const;

 private:
  // The message of a fault; `lost` when the connection is gone.
  std::string Describe(std::string_view what, bool lost) const;

  const std::string where_;
  PGconn* connection_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // sql -> statement name
};

// A transaction on a connection, rolled back unless committed.
class PostgresTransaction {
 public:
  explicit PostgresTransaction(PostgresConnection& connection);
  ~PostgresTransaction();
  PostgresTransaction(const PostgresTransaction&) = delete;
  PostgresTransaction& operator=(const PostgresTransaction&) = delete;
  void Commit();

 private:
  PostgresConnection& connection_;
  bool open_ = true;
};

// Runs `work` (which opens its own transaction) again when the server ended
// the transaction over a deadlock or a serialization failure between workers.
template <typename Work>
auto RetryOnConflict(Work&& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (const PostgresError& error) {
      const bool conflict = error.SqlState() == "40P01" || error.SqlState() == "40001";
      if (!conflict || attempt == 5) throw;
    }
  }
}

}  // namespace sarvex
