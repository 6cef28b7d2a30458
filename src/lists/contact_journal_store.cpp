/*
 * Keeps the contact journal in an SQLite file, where each start adds a row to the run table and
 * that run's sources and contacts are keyed within it. Open readies the file in a fixed order:
 * rollback journal, damage check, full sync, schema, run-lock file, prepared statements, and
 * finally a new run. The damage check moves a damaged file aside and later copies whatever can
 * still be read. Runs are claimed between programs by one-byte locks in a side file, so a run held
 * by a running program is neither removed nor taken. Write applies a batch to the current run in
 * one transaction, and HoldLatestEarlierRun claims and reads an earlier run; both refuse while
 * run_ is 0.
 */
#include "lists/contact_journal_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "common/sqlite_reason.h"
#include "lists/damaged_journal.h"

namespace sarvex {
namespace {

// Long enough for another program's batch, short enough to give up on a file
// some other program keeps locked.
constexpr int kBusyTimeoutMs = 5000;

// Run ids come from AUTOINCREMENT, so SQLite does not hand out a removed run's id again in this
// file. Sources and contacts are keyed within their run, and a contact's source column is NULL
// when it has none.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS run (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " started INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS source (run INTEGER NOT NULL, id INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, engine_tag INTEGER NOT NULL, engine_caption BLOB NOT NULL,"
    " address BLOB NOT NULL, keyword BLOB NOT NULL, time INTEGER NOT NULL,"
    " PRIMARY KEY (run, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS contact (run INTEGER NOT NULL, key INTEGER NOT NULL,"
    " source INTEGER, company BLOB NOT NULL, contact BLOB NOT NULL, phone BLOB NOT NULL,"
    " mobile BLOB NOT NULL, fax BLOB NOT NULL, address BLOB NOT NULL, postcode BLOB NOT NULL,"
    " email BLOB NOT NULL, homepage BLOB NOT NULL, person_in_charge BLOB NOT NULL,"
    " PRIMARY KEY (run, key)) WITHOUT ROWID";

// Runs a statement that returns no rows with these numbers bound to ?1, ?2, ...
bool Execute(SqliteStatement& statement, std::initializer_list<std::int64_t> numbers) {
  // Reset first so the statement can be reused after its last step; bindings not covered by
  // numbers keep their earlier values.
  sqlite3_reset(statement.get());
  int index = 1;
  for (const std::int64_t number : numbers) sqlite3_bind_int64(statement.get(), index++, number);
  // A step that yields a row counts as a failure, just as any error does.
  return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// Reads the rows of `run.id` with their sources. On failure (a damaged page)
// what was read before it stays in `run`.
std::string ReadRun(sqlite3* db, JournalRun& run) {
  SqliteStatement sources(db,
                          "SELECT id, kind, engine_tag, engine_caption, address, keyword, time"
                          " FROM source WHERE run = ?1 ORDER BY id");
  SqliteStatement rows(db,
                       "SELECT source, company, contact, phone, mobile, fax, address, postcode,"
                       " email, homepage, person_in_charge FROM contact WHERE run = ?1"
                       " ORDER BY key");
  // If either statement fails to compile, run is left untouched.
  if (!sources || !rows) return sqlite3_errmsg(db);
  sqlite3_bind_int64(sources.get(), 1, run.id);
  sqlite3_bind_int64(rows.get(), 1, run.id);
  // Maps a source's stored id to its index in run.sources. With stored ids 1 and 2, a row whose
  // source is 2 gets index 1.
  std::map<std::int64_t, std::size_t> indexOf;
  int rc;
  while ((rc = sqlite3_step(sources.get())) == SQLITE_ROW) {
    HarvestSource& s = run.sources.emplace_back();
    indexOf[sqlite3_column_int64(sources.get(), 0)] = run.sources.size() - 1;
    s.kind = HarvestSourceKindOf(sqlite3_column_int(sources.get(), 1));
    s.engineNumber = sqlite3_column_int(sources.get(), 2);
    s.engineCaption = sources.Bytes(3);
    s.address = sources.Bytes(4);
    s.keyword = sources.Bytes(5);
    s.time = sqlite3_column_int64(sources.get(), 6);
  }
  // Rows are still read after the sources fail; any row whose source was not read falls back to
  // kNoSource.
  std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    JournalRun::Row& row = run.rows.emplace_back();
    // A NULL source, or an id missing from indexOf, gives kNoSource.
    const auto source = sqlite3_column_type(rows.get(), 0) == SQLITE_NULL
                            ? indexOf.end()
                            : indexOf.find(sqlite3_column_int64(rows.get(), 0));
    row.source = source == indexOf.end() ? JournalRun::kNoSource : source->second;
    for (int field = 0; field < ContactRecord::kFieldCount; ++field) {
      row.record.Field(field) = rows.Bytes(1 + field);
    }
  }
  // The first failure's message is kept and is not overwritten by a later one.
  if (rc != SQLITE_DONE && failure.empty()) failure = sqlite3_errmsg(db);
  return failure;
}

// Lets std::visit in Apply take one lambda per change type.
template <class... Visit>
struct Overloaded : Visit... {
  using Visit::operator()...;
};
// Spelled out for compilers without deduction from aggregate initialisation (clang 14).
template <class... Visit>
Overloaded(Visit...) -> Overloaded<Visit...>;

}  // namespace

ContactJournalStore::ContactJournalStore(std::filesystem::path file) : file_(std::move(file)) {}

ContactJournalStore::~ContactJournalStore() {
  // sqlite3_close_v2 on a null handle does nothing, so this also holds after a failed open.
  sqlite3_close_v2(db_);  // closes once the statements are finalised
  // Closing the descriptor drops every run lock this store holds.
  if (runLocks_ >= 0) close(runLocks_);
}

// Byte number run of the "-runs" file stands for that run, so holding run 7 is a write lock on
// byte 7. F_OFD_SETLK does not wait: it fails at once when another open file description holds the
// byte.
bool ContactJournalStore::Hold(std::int64_t run) const {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = run;
  lock.l_len = 1;
  // An open file description's lock: two stores in one program exclude each other too.
  return fcntl(runLocks_, F_OFD_SETLK, &lock) == 0;
}

std::string ContactJournalStore::OpenFile() {
  std::error_code ec;
  // A failed create_directories is not reported on its own; its message is added only if the open
  // then fails.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // sqlite3_open_v2 can leave a handle carrying the error even when it fails; only when no
    // handle was made did memory run out.
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (ec) reason += " (" + ec.message() + ")";
    return reason;
  }
  // Makes a busy file wait up to kBusyTimeoutMs for another program's write lock instead of
  // failing at once.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return {};
}

std::string ContactJournalStore::Open() {
  // A rollback journal before anything else reads the file: no shared-memory
  // file whose loss could end the program (see UseRollbackJournal).
  const auto rollback = [&] {
    return UseRollbackJournal([&](const char* sql) { return ExecSql(db_, sql); });
  };
  if (std::string reason = OpenFile(); !reason.empty()) return reason;
  bool inRollbackMode = rollback();
  // A damaged file would take this run's rows into its damage, and later runs'.
  if (JournalDamaged(db_)) {
    // The handle is closed before the move so the damaged file is not open while
    // MoveDamagedJournalAside handles it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (std::string reason = MoveDamagedJournalAside(file_, movedAside_); !reason.empty()) {
      return reason;
    }
    if (std::string reason = OpenFile(); !reason.empty()) return reason;
    inRollbackMode = rollback();
  }
  // FULL: a committed batch outlasts a power cut, not only a crash.
  if (!inRollbackMode || !ExecSql(db_, "PRAGMA synchronous=FULL") || !ExecSql(db_, kSchema)) {
    return sqlite3_errmsg(db_);
  }
  // Run locks live in a separate file next to the journal, created readable and writable by the
  // owner only (0600).
  const std::string locks = file_.string() + "-runs";
  runLocks_ = open(locks.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (runLocks_ < 0) return locks + ": " + std::strerror(errno);
  // Prepare must come before SalvageRuns and StartRun, because their Apply and removal calls use
  // the prepared statements.
  if (std::string reason = Prepare(); !reason.empty()) return reason;
  // Salvaged runs are copied in before this run starts, as new unheld runs with rows, so StartRun
  // keeps them and LoadLastRun can take them later.
  if (!movedAside_.empty()) SalvageRuns();
  return StartRun();
}

void ContactJournalStore::SalvageRuns() {
  sqlite3* damaged = nullptr;
  if (sqlite3_open_v2(movedAside_.c_str(), &damaged, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Each table may be readable where the other is not.
    std::set<std::int64_t> runs;
    // The set merges ids from both tables without duplicates and yields them in ascending order,
    // so copies keep the runs' order.
    for (const char* sql : {"SELECT id FROM run", "SELECT DISTINCT run FROM contact"}) {
      SqliteStatement ids(damaged, sql);
      while (ids && sqlite3_step(ids.get()) == SQLITE_ROW) {
        runs.insert(sqlite3_column_int64(ids.get(), 0));
      }
    }
    for (const std::int64_t id : runs) {
      JournalRun run;
      run.id = id;
      // Its failure is ignored, and whatever rows were read before the damage are copied.
      ReadRun(damaged, run);  // what precedes a damaged page is still good
      if (!run.rows.empty()) CopyRun(run);
    }
  }
  // Called even when the open failed, since sqlite3_open_v2 may still have made a handle.
  sqlite3_close_v2(damaged);
}

void ContactJournalStore::CopyRun(const JournalRun& run) {
  // Each run is copied in a transaction of its own, so one that fails leaves the others in place.
  if (!ExecSql(db_, "BEGIN IMMEDIATE")) return;
  SqliteStatement start(db_, "INSERT INTO run (started) VALUES (?1)");
  bool copied = start && Execute(start, {HarvestTimeNow()});
  // run_ points Apply at the new run during the copy and goes back to 0 afterwards, so Write
  // refuses until StartRun sets the real run.
  run_ = sqlite3_last_insert_rowid(db_);
  for (std::size_t i = 0; copied && i < run.sources.size(); ++i) {
    copied = Apply(JournalSourceAdded{i + 1, run.sources[i]});
  }
  for (std::size_t i = 0; copied && i < run.rows.size(); ++i) {
    const JournalRun::Row& row = run.rows[i];
    // Sources are renumbered from 1 in their order and row keys from 1 in key order. A row's
    // source index i becomes i + 1, and kNoSource becomes 0, which Apply stores as NULL: source
    // index 0 refers to new source 1.
    copied = Apply(JournalRowAdded{i + 1, row.source == JournalRun::kNoSource ? 0 : row.source + 1,
                                   row.record});
  }
  run_ = 0;
  ExecSql(db_, copied ? "COMMIT" : "ROLLBACK");
}

std::string ContactJournalStore::Prepare() {
  const std::pair<SqliteStatement*, const char*> statements[] = {
      {&addSource_, "INSERT INTO source VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
      {&addRow_,
       "INSERT INTO contact VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"},
      {&removeRow_, "DELETE FROM contact WHERE run = ?1 AND key = ?2"},
      {&removeRows_, "DELETE FROM contact WHERE run = ?1"},
      {&removeSources_, "DELETE FROM source WHERE run = ?1"},
      {&removeRun_, "DELETE FROM run WHERE id = ?1"},
  };
  // Stops at the first statement that fails to compile.
  for (const auto& [statement, sql] : statements) {
    *statement = SqliteStatement(db_, sql);
    if (!*statement) return sqlite3_errmsg(db_);
  }
  return {};
}

std::string ContactJournalStore::StartRun() {
  // Everything below happens in one IMMEDIATE transaction, so the new run and the removal of empty
  // runs commit together or not at all.
  if (!ExecSql(db_, "BEGIN IMMEDIATE")) return sqlite3_errmsg(db_);
  std::int64_t run = 0;
  std::string reason = [&]() -> std::string {
    SqliteStatement start(db_, "INSERT INTO run (started) VALUES (?1)");
    if (!start || !Execute(start, {HarvestTimeNow()})) return sqlite3_errmsg(db_);
    run = sqlite3_last_insert_rowid(db_);
    // Held before it is committed: no other program ever sees it unheld.
    if (!Hold(run)) return file_.string() + "-runs: " + std::strerror(errno);
    // Lists runs without rows, other than this one, as candidates for removal.
    SqliteStatement empty(db_,
                          "SELECT id FROM run WHERE id <> ?1 AND NOT EXISTS"
                          " (SELECT 1 FROM contact WHERE contact.run = run.id)");
    if (!empty) return sqlite3_errmsg(db_);
    sqlite3_bind_int64(empty.get(), 1, run);
    std::vector<std::int64_t> ended;
    int rc;
    while ((rc = sqlite3_step(empty.get())) == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(empty.get(), 0);
      // Only runs that can be held are removed; an empty run still held by another program is left
      // alone.
      if (Hold(id)) ended.push_back(id);
    }
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db_);
    for (const std::int64_t id : ended) {
      // Removes rows and sources first, then the run row itself; the first failure rolls
      // everything back.
      if (!RemoveRunRows(id) || !Execute(removeRun_, {id})) return sqlite3_errmsg(db_);
    }
    return {};
  }();
  if (reason.empty() && ExecSql(db_, "COMMIT")) {
    // run_ is set only after the commit, so Write refuses if the run could not be started.
    run_ = run;
    return {};
  }
  if (reason.empty()) reason = sqlite3_errmsg(db_);
  ExecSql(db_, "ROLLBACK");
  // The store is of no more use; its locks must not keep another program's run
  // from it, should that program be given the same number.
  close(runLocks_);
  // Setting -1 also keeps the destructor from closing the descriptor a second time.
  runLocks_ = -1;
  return reason;
}

// The run row itself stays; for the current run, JournalCleared keeps it as the run later changes
// go to.
bool ContactJournalStore::RemoveRunRows(std::int64_t run) {
  return Execute(removeRows_, {run}) && Execute(removeSources_, {run});
}

bool ContactJournalStore::Apply(const JournalChange& change) {
  return std::visit(
      Overloaded{
          [&](const JournalSourceAdded& added) {
            const HarvestSource& s = added.source;
            sqlite3_reset(addSource_.get());
            sqlite3_bind_int64(addSource_.get(), 1, run_);
            sqlite3_bind_int64(addSource_.get(), 2, static_cast<std::int64_t>(added.id));
            sqlite3_bind_int(addSource_.get(), 3, static_cast<int>(s.kind));
            sqlite3_bind_int(addSource_.get(), 4, s.engineNumber);
            addSource_.BindBytes(5, s.engineCaption);
            addSource_.BindBytes(6, s.address);
            addSource_.BindBytes(7, s.keyword);
            sqlite3_bind_int64(addSource_.get(), 8, s.time);
            return sqlite3_step(addSource_.get()) == SQLITE_DONE;
          },
          [&](const JournalRowAdded& added) {
            sqlite3_reset(addRow_.get());
            sqlite3_bind_int64(addRow_.get(), 1, run_);
            sqlite3_bind_int64(addRow_.get(), 2, static_cast<std::int64_t>(added.key));
            // A source number of 0 means no source and is stored as NULL, which ReadRun turns back
            // into kNoSource.
            if (added.source == 0) {
              sqlite3_bind_null(addRow_.get(), 3);
            } else {
              sqlite3_bind_int64(addRow_.get(), 3, static_cast<std::int64_t>(added.source));
            }
            for (int field = 0; field < ContactRecord::kFieldCount; ++field) {
              addRow_.BindBytes(4 + field, added.record.Field(field));
            }
            return sqlite3_step(addRow_.get()) == SQLITE_DONE;
          },
          [&](const JournalRowsRemoved& removed) {
            // Stops at the first key that fails, and Write then rolls back the whole batch.
            for (const std::uint64_t key : removed.keys) {
              if (!Execute(removeRow_, {run_, static_cast<std::int64_t>(key)})) return false;
            }
            return true;
          },
          [&](const JournalCleared&) { return RemoveRunRows(run_); },
          [&](const JournalRunTaken& taken) {
            // Removes another run entirely (rows, sources and run row) in the transaction that
            // writes its copies.
            return RemoveRunRows(taken.run) && Execute(removeRun_, {taken.run});
          },
      },
      change);
}

std::string ContactJournalStore::Write(const std::vector<JournalChange>& changes) {
  // run_ is 0 when Open did not finish starting a run.
  if (run_ == 0) return "the journal is not open";
  if (changes.empty()) return {};
  if (!ExecSql(db_, "BEGIN IMMEDIATE")) return sqlite3_errmsg(db_);
  bool applied = true;
  // The first failing change stops the batch, and the rollback below undoes the earlier ones.
  for (std::size_t i = 0; applied && i < changes.size(); ++i) applied = Apply(changes[i]);
  if (applied && ExecSql(db_, "COMMIT")) return {};
  // The reason is read before ROLLBACK, which could replace the error. SQLITE_READONLY_DBMOVED
  // means the file was moved or deleted while open, and it gets its own text.
  std::string reason = sqlite3_extended_errcode(db_) == SQLITE_READONLY_DBMOVED
                           ? std::string(kDatabaseMoved)
                           : sqlite3_errmsg(db_);
  ExecSql(db_, "ROLLBACK");
  return reason;
}

std::string ContactJournalStore::HoldLatestEarlierRun(JournalRun& run) {
  run = JournalRun{};
  if (run_ == 0) return "the journal is not open";
  // Orders the candidates newest first, so the latest earlier run with rows is tried before older
  // ones.
  SqliteStatement runs(db_,
                       "SELECT id FROM run WHERE id <> ?1 AND EXISTS"
                       " (SELECT 1 FROM contact WHERE contact.run = run.id) ORDER BY id DESC");
  if (!runs) return sqlite3_errmsg(db_);
  sqlite3_bind_int64(runs.get(), 1, run_);
  int rc;
  while ((rc = sqlite3_step(runs.get())) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(runs.get(), 0);
    // A run that another running program holds fails Hold and is skipped in favour of the next
    // older one.
    if (Hold(id)) {
      run.id = id;
      break;
    }
  }
  // Leaving the loop by break leaves rc at SQLITE_ROW, which is not an error.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqlite3_errmsg(db_);
  // With no run to take, run.id stays 0 and the empty run means there is nothing to load.
  return run.id == 0 ? std::string() : ReadRun(db_, run);
}

}  // namespace sarvex
