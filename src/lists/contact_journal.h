#pragma once
// A copy on disk of the contact list as the user sees it, so that a crash, a
// power cut or closing the window loses no row: the list tells the journal of
// every row that comes and goes (ContactListJournal), and the journal writes
// the rows with their sources to its file (contact_journal_store.h), where each
// start of the program is a run of its own.
//
// The list's thread only queues the changes; a worker thread writes what has
// been queued in one transaction, once the first change has waited
// kBatchDelay or kBatchChanges have come, so the window never waits for the
// disk.
//
// The first failure (a file that cannot be opened or written, a full disk, a
// corrupt file) goes to the failure handler, once; the journal then stops and
// the list goes on without it. A file found damaged at start is moved aside
// and a new one started (contact_journal_store.h); the damage handler is told
// where the damaged copy went.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lists/contact_journal_store.h"
#include "lists/contact_list.h"

namespace sarvex {

// The journal's file in the data folder.
inline constexpr const char* kContactJournalFileName = "contacts.db";

class ContactJournal : public ContactListJournal {
 public:
  // `reason` is UTF-8 and starts with the file's path: "<path>: <why>". Called
  // on the journal's worker thread.
  using FailureHandler = std::function<void(const std::string& reason)>;
  // `movedTo` names the damaged file's copy. Called on the journal's worker thread.
  using DamageHandler = std::function<void(const std::filesystem::path& movedTo)>;

  static constexpr std::chrono::milliseconds kBatchDelay{100};
  static constexpr std::size_t kBatchChanges = 4096;

  // Starts this run in `file`; earlier runs without rows are removed.
  ContactJournal(std::filesystem::path file, FailureHandler onFailure,
                 DamageHandler onDamage = nullptr);
  // Writes what is queued, then stops.
  ~ContactJournal() override;
  ContactJournal(const ContactJournal&) = delete;
  ContactJournal& operator=(const ContactJournal&) = delete;

  void RowAdded(std::uint64_t rowKey, const ContactRecord& record, const HarvestSource* source,
                bool newSource) override;
  void RowsRemoved(const std::vector<std::uint64_t>& rowKeys) override;
  void Cleared() override;

  // Returns once every change queued before the call is written (or the journal
  // has failed).
  void Flush();

  // "载入上次的结果": appends to `list`, whose journal this is, the rows of the
  // latest earlier run that has rows (one no running program holds), with their
  // sources. They join this run, and their old run goes in the same transaction
  // that writes their copies, so a crash at any moment keeps them once. A second
  // call takes the run before that one.
  struct Loaded {
    std::size_t rows = 0;
    std::string failure;  // as given to the failure handler; empty on success
  };
  Loaded LoadLastRun(ContactList& list);

 private:
  void Queue(JournalChange change);
  void QueueAll(std::vector<JournalChange> changes);
  // Runs `task` on the worker thread after every change queued so far is written,
  // and waits for it.
  void RunOnWorker(const std::function<void(ContactJournalStore&)>& task);
  void Work();
  // On the worker thread: the first failure stops the journal and is reported.
  void Fail(const std::string& reason);

  const FailureHandler onFailure_;
  const DamageHandler onDamage_;
  ContactJournalStore store_;
  const std::filesystem::path file_;

  // The list's thread only.
  std::uint64_t sourceCount_ = 0;  // the latest source's number in this run
  bool staging_ = false;           // loading: changes wait in staged_
  std::vector<JournalChange> staged_;

  std::mutex mutex_;
  std::condition_variable wake_;  // the worker: changes, a task, a flush or the end
  std::condition_variable done_;  // the waiters: written_ moved on
  std::vector<JournalChange> queue_;
  const std::function<void(ContactJournalStore&)>* task_ = nullptr;
  std::uint64_t queued_ = 1;   // queue calls so far; opening the file counts as the first
  std::uint64_t written_ = 0;  // queue calls whose changes are written
  std::uint64_t wanted_ = 0;   // queue calls a waiter wants written now
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
  std::string failure_;  // written by the worker before written_ moves on

  std::thread worker_;  // last: starts when everything else is ready
};

}  // namespace sarvex
