#include "harvest/frontier/postgres_connection.h"

#include <array>
#include <cstring>

#include "harvest/frontier/connection_text.h"

namespace sarvex {
namespace {

// Type numbers of the server's catalogue (pg_type.oid), fixed since 7.x.
constexpr Oid kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25;
constexpr Oid kInt2Array = 1005, kInt4Array = 1007, kByteaArray = 1001, kInt8Array = 1016;

template <typename Integer>
void AppendBigEndian(std::string& out, Integer value) {
  using Unsigned = std::make_unsigned_t<Integer>;
  const auto bits = static_cast<Unsigned>(value);
  for (int shift = (sizeof(Integer) - 1) * 8; shift >= 0; shift -= 8) {
    out += static_cast<char>((bits >> shift) & 0xff);
  }
}

template <typename Integer>
Integer ReadBigEndian(std::string_view bytes) {
  std::make_unsigned_t<Integer> bits = 0;
  for (std::size_t i = 0; i < sizeof(Integer) && i < bytes.size(); ++i) {
    bits = static_cast<decltype(bits)>((bits << 8) | static_cast<unsigned char>(bytes[i]));
  }
  return static_cast<Integer>(bits);
}

// The head of a one-dimensional array without nulls in the binary form.
std::string ArrayHead(Oid elementType, std::size_t count) {
  std::string out;
  AppendBigEndian<std::int32_t>(out, 1);  // dimensions
  AppendBigEndian<std::int32_t>(out, 0);  // no nulls
  AppendBigEndian<std::uint32_t>(out, elementType);
  AppendBigEndian<std::int32_t>(out, static_cast<std::int32_t>(count));
  AppendBigEndian<std::int32_t>(out, 1);  // lower bound
  return out;
}

// libpq's texts on one line: "server closed the connection unexpectedly\n\tThis
// probably means..." with spaces for the breaks.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    const bool space = c == '\n' || c == '\t' || c == ' ';
    if (!space) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void IgnoreNotice(void*, const char*) {}

}  // namespace

PostgresValues& PostgresValues::Add(Oid type, std::string bytes) {
  types_.push_back(type);
  bytes_.push_back(std::move(bytes));
  return *this;
}

PostgresValues& PostgresValues::Int64(std::int64_t value) {
  std::string bytes;
  AppendBigEndian(bytes, value);
  return Add(kInt8, std::move(bytes));
}

PostgresValues& PostgresValues::Int32(std::int32_t value) {
  std::string bytes;
  AppendBigEndian(bytes, value);
  return Add(kInt4, std::move(bytes));
}

PostgresValues& PostgresValues::Bytes(std::string_view value) {
  return Add(kBytea, std::string(value));
}

PostgresValues& PostgresValues::Text(std::string_view value) {
  return Add(kText, std::string(value));
}

PostgresValues& PostgresValues::BytesArray(const std::vector<std::string>& values) {
  std::string bytes = ArrayHead(kBytea, values.size());
  for (const std::string& value : values) {
    AppendBigEndian(bytes, static_cast<std::int32_t>(value.size()));
    bytes += value;
  }
  return Add(kByteaArray, std::move(bytes));
}

template <typename Integer>
PostgresValues& PostgresValues::IntegerArray(const std::vector<Integer>& values, Oid elementType) {
  std::string bytes = ArrayHead(elementType, values.size());
  for (const Integer value : values) {
    AppendBigEndian(bytes, static_cast<std::int32_t>(sizeof(Integer)));
    AppendBigEndian(bytes, value);
  }
  return Add(elementType == kInt2 ? kInt2Array : elementType == kInt4 ? kInt4Array : kInt8Array,
             std::move(bytes));
}

PostgresValues& PostgresValues::Int16Array(const std::vector<std::int16_t>& values) {
  return IntegerArray(values, kInt2);
}

PostgresValues& PostgresValues::Int32Array(const std::vector<std::int32_t>& values) {
  return IntegerArray(values, kInt4);
}

PostgresValues& PostgresValues::Int64Array(const std::vector<std::int64_t>& values) {
  return IntegerArray(values, kInt8);
}

std::string_view PostgresRows::Raw(int row, int column) const {
  return {PQgetvalue(result_.get(), row, column),
          static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

std::int64_t PostgresRows::Changed() const {
  const char* changed = PQcmdTuples(result_.get());
  return *changed ? std::stoll(changed) : 0;
}

std::int64_t PostgresRows::Int64(int row, int column) const {
  return ReadBigEndian<std::int64_t>(Raw(row, column));
}

std::int32_t PostgresRows::Int32(int row, int column) const {
  return ReadBigEndian<std::int32_t>(Raw(row, column));
}

std::int16_t PostgresRows::Int16(int row, int column) const {
  return ReadBigEndian<std::int16_t>(Raw(row, column));
}

bool PostgresRows::Bool(int row, int column) const {
  const std::string_view raw = Raw(row, column);
  return !raw.empty() && raw[0] != 0;
}

std::string PostgresRows::Bytes(int row, int column) const { return std::string(Raw(row, column)); }

PostgresConnection::PostgresConnection(std::string where) : where_(std::move(where)) {
  // Ours come first so that the user's URI overrides them. A server that goes
  // away is noticed: connecting gives up after 10 s, and on TCP keepalives and
  // the user timeout end a dead connection in about a minute instead of never.
  const std::array<const char*, 9> keys = {
      "connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
      "keepalives_count", "tcp_user_timeout", "application_name", "dbname", nullptr};
  const std::array<const char*, 9> values = {
      "10", "1", "20", "10", "3", "60000", "sarvex-harvest", where_.c_str(), nullptr};
  connection_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!connection_) Throw("cannot connect: out of memory");
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string reason = OneLine(PQerrorMessage(connection_));
    PQfinish(connection_);
    connection_ = nullptr;
    Throw("cannot connect: " + reason);
  }
  PQsetNoticeProcessor(connection_, &IgnoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() {
  if (connection_) PQfinish(connection_);
}

std::string PostgresConnection::Describe(std::string_view what, bool lost) const {
  std::string message = "PostgreSQL frontier " + ConnectionTextWithoutPassword(where_) + ": ";
  message += what;
  if (lost) message += " (the connection to the server is lost; what was committed is kept)";
  return MessageWithoutPassword(std::move(message), where_);
}

void PostgresConnection::Throw(std::string_view what) const {
  throw PostgresError(Describe(what, connection_ && PQstatus(connection_) == CONNECTION_BAD), "");
}

void PostgresConnection::Throw(std::string_view what, const PGresult* result) const {
  const char* sqlState = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  // Without a result (or one without text) the connection tells what went wrong.
  std::string reason = OneLine(PQresultErrorMessage(result));
  if (reason.empty() && connection_) reason = OneLine(PQerrorMessage(connection_));
  // Only the server gives faults a code: one without is libpq's, the connection's.
  const bool lost = !sqlState || (connection_ && PQstatus(connection_) == CONNECTION_BAD);
  throw PostgresError(Describe(std::string(what) + ": " + reason, lost), sqlState ? sqlState : "");
}

PostgresRows PostgresConnection::Run(const std::string& sql, const PostgresValues& values) {
  const int count = static_cast<int>(values.bytes_.size());
  auto [it, isNew] = prepared_.try_emplace(sql, "s" + std::to_string(prepared_.size() + 1));
  if (isNew) {
    PostgresRows prepared(PQprepare(connection_, it->second.c_str(), sql.c_str(), count,
                                    values.types_.data()));
    if (!prepared.Ok(PGRES_COMMAND_OK)) {
      prepared_.erase(it);
      Throw("cannot prepare a statement", prepared.Result());
    }
  }
  std::vector<const char*> pointers(count);
  std::vector<int> lengths(count);
  const std::vector<int> formats(count, 1);
  for (int i = 0; i < count; ++i) {
    pointers[i] = values.bytes_[i].data();
    lengths[i] = static_cast<int>(values.bytes_[i].size());
  }
  PostgresRows rows(PQexecPrepared(connection_, it->second.c_str(), count, pointers.data(),
                                   lengths.data(), formats.data(), 1));
  if (!rows.Ok(PGRES_TUPLES_OK) && !rows.Ok(PGRES_COMMAND_OK)) {
    Throw("a statement failed", rows.Result());
  }
  return rows;
}

void PostgresConnection::RunPlain(const char* sql) {
  PostgresRows rows(PQexec(connection_, sql));
  if (!rows.Ok(PGRES_COMMAND_OK) && !rows.Ok(PGRES_TUPLES_OK)) {
    Throw("a statement failed", rows.Result());
  }
}

PostgresTransaction::PostgresTransaction(PostgresConnection& connection) : connection_(connection) {
  connection_.RunPlain("BEGIN");
}

PostgresTransaction::~PostgresTransaction() {
  if (!open_) return;
  try {
    connection_.RunPlain("ROLLBACK");
  } catch (const CrawlStoreError&) {
    // A lost connection has ended the transaction on the server already.
  }
}

void PostgresTransaction::Commit() {
  open_ = false;
  connection_.RunPlain("COMMIT");
}

}  // namespace sarvex
