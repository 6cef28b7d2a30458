/*
 * Detects a damaged SQLite journal with a quick check that stops at the first problem. It then
 * moves the damaged file, with its write-ahead log, to an unused dated name beside it, and deletes
 * its shared-memory file. JournalDamaged works on an open connection, while
 * MoveDamagedJournalAside works on the path of the closed file.
 */
#include "lists/damaged_journal.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "common/sqlite_statement.h"

namespace sarvex {
namespace {

// Extended result codes keep the primary code in their low byte, so extended corruption codes
// count as damage too.
bool IsDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT; }

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// A name beside `file` that is not taken yet.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
  const std::string base = file.stem().string() + "-damaged-" + LocalStamp();
  std::filesystem::path name = file.parent_path() / (base + ".db");
  std::error_code ec;
  // Tries base.db, then base-2.db, base-3.db and so on; an error from exists ends the search as if
  // the name were free.
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    name = file.parent_path() / (base + "-" + std::to_string(n) + ".db");
  }
  return name;
}

}  // namespace

bool JournalDamaged(sqlite3* db) {
  // The first problem is enough to tell: the check stops there.
  SqliteStatement check(db, "PRAGMA quick_check(1)");
  if (!check) return IsDamage(sqlite3_extended_errcode(db));
  const int rc = sqlite3_step(check.get());
  // Only a corruption code counts as damage; other failures, such as a locked file, do not.
  if (rc != SQLITE_ROW) return IsDamage(rc) || IsDamage(sqlite3_extended_errcode(db));
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  return first == nullptr || std::string_view(first) != "ok";
}

std::string MoveDamagedJournalAside(const std::filesystem::path& file,
                                    std::filesystem::path& movedTo) {
  const std::filesystem::path to = FreeDamagedName(file);
  if (::rename(file.c_str(), to.c_str()) != 0) {
    return "cannot rename the damaged file to " + to.string() + ": " + std::strerror(errno);
  }
  movedTo = to;
  const std::string log = file.string() + "-wal";
  // A missing log (ENOENT) is not an error. movedTo is already set, so a failure here still tells
  // where the database went.
  if (::rename(log.c_str(), (to.string() + "-wal").c_str()) != 0 && errno != ENOENT) {
    return "cannot rename " + log + ": " + std::strerror(errno);
  }
  std::error_code ignored;
  // Failure to delete the shared-memory file is ignored.
  std::filesystem::remove(file.string() + "-shm", ignored);
  return {};
}

}  // namespace sarvex
