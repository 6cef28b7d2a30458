#pragma once
// The file behind the contact journal (an SQLite file with a rollback journal,
// which several running programs may share). Every start of the program is a run; a run keeps
// the rows its contact list holds, each under the list's number for it, with
// the sources of their pages.
//
// A program holds its run, and the earlier runs it takes, by a lock on one byte
// of a file beside the journal ("<file>-runs"). The system drops the lock when
// the program ends, however it ends, so no program removes or takes a run whose
// program still runs, and none takes a run another one is taking.
//
// One thread uses a store. Every call returns empty text on success, else why
// it failed (UTF-8).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/sqlite_statement.h"
#include "contacts/contact_record.h"
#include "contacts/harvest_source.h"

namespace sarvex {

// The changes a run's rows go through.
struct JournalSourceAdded {
  std::uint64_t id;  // 1, 2, ... within the run
  HarvestSource source;
};
struct JournalRowAdded {
  std::uint64_t key;
  std::uint64_t source;  // a JournalSourceAdded id, 0 for none
  ContactRecord record;
};
struct JournalRowsRemoved {
  std::vector<std::uint64_t> keys;
};
struct JournalCleared {};
// An earlier run whose rows were added to this run: it goes.
struct JournalRunTaken {
  std::int64_t run;
};
using JournalChange = std::variant<JournalSourceAdded, JournalRowAdded, JournalRowsRemoved,
                                   JournalCleared, JournalRunTaken>;

// The rows of an earlier run in the order they came, with their sources.
struct JournalRun {
  static constexpr std::size_t kNoSource = SIZE_MAX;
  struct Row {
    ContactRecord record;
    std::size_t source;  // index into sources, or kNoSource
  };
  std::int64_t id = 0;  // 0: there was none
  std::vector<HarvestSource> sources;
  std::vector<Row> rows;
};

class ContactJournalStore {
 public:
  explicit ContactJournalStore(std::filesystem::path file);
  ~ContactJournalStore();
  ContactJournalStore(const ContactJournalStore&) = delete;
  ContactJournalStore& operator=(const ContactJournalStore&) = delete;

  // Opens the file (making it and its folder when missing), starts this run and
  // removes the earlier runs without rows that no running program holds. A
  // damaged file is moved aside (MovedAside) and a new one started, which gets
  // what can still be read of the damaged one's rows as earlier runs.
  std::string Open();
  std::int64_t Run() const { return run_; }
  // The damaged file's new name when Open moved it aside; empty otherwise.
  const std::filesystem::path& MovedAside() const { return movedAside_; }

  // Writes the changes to this run in one transaction: all of them or none.
  std::string Write(const std::vector<JournalChange>& changes);

  // Reads the latest other run with rows that no running program holds, and holds
  // it from then on: it is this program's to take (JournalRunTaken). run.id stays
  // 0 when there is none.
  std::string HoldLatestEarlierRun(JournalRun& run);

 private:
  bool Hold(std::int64_t run) const;
  std::string OpenFile();
  void SalvageRuns();
  void CopyRun(const JournalRun& run);
  std::string Prepare();
  std::string StartRun();
  bool Apply(const JournalChange& change);
  bool RemoveRunRows(std::int64_t run);

  std::filesystem::path file_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  int runLocks_ = -1;
  std::int64_t run_ = 0;
  SqliteStatement addSource_, addRow_, removeRow_, removeRows_, removeSources_, removeRun_;
};

}  // namespace sarvex
