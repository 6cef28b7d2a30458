/*
 * Moves contact-list changes from the list's thread to a worker thread through queue_. Three
 * counters, guarded by mutex_, track progress: queued_ counts queue calls, written_ counts those
 * the worker has written, and wanted_ says how far a waiter needs the worker to go before the
 * batch delay ends. Flush and RunOnWorker wait on done_ until written_ reaches their target.
 * LoadLastRun uses RunOnWorker to read an earlier run on the worker, then stages the copies so
 * they reach the queue in one call.
 */
#include "lists/contact_journal.h"

#include <algorithm>
#include <utility>

#include "common/sqlite_reason.h"

namespace sarvex {

ContactJournal::ContactJournal(std::filesystem::path file, FailureHandler onFailure,
                               DamageHandler onDamage)
    : onFailure_(std::move(onFailure)),
      onDamage_(std::move(onDamage)),
      store_(file),
      file_(std::move(file)),
      worker_([this] { Work(); }) {}

ContactJournal::~ContactJournal() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ContactJournal::RowAdded(std::uint64_t rowKey, const ContactRecord& record,
                              const HarvestSource* source, bool newSource) {
  // Source numbers in a run start at 1, so 0 can stand for "no source" in the row change. A row
  // whose source is not new carries the latest number: the first new source gets 1, and every
  // later row from it carries 1.
  if (source && newSource) Queue(JournalSourceAdded{++sourceCount_, *source});
  Queue(JournalRowAdded{rowKey, source ? sourceCount_ : 0, record});
}

void ContactJournal::RowsRemoved(const std::vector<std::uint64_t>& rowKeys) {
  Queue(JournalRowsRemoved{rowKeys});
}

void ContactJournal::Cleared() { Queue(JournalCleared{}); }

void ContactJournal::Queue(JournalChange change) {
  // While LoadLastRun appends rows, changes are held back here so that QueueAll can later hand
  // them over together.
  if (staging_) {
    staged_.push_back(std::move(change));
    return;
  }
  // After a failure nothing more is queued; Fail has already emptied the queue.
  if (failed_.load(std::memory_order_relaxed)) return;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(change));
    ++queued_;
    // The first change starts the batch's wait; a full batch ends it.
    wake = queue_.size() == 1 || queue_.size() == kBatchChanges;
  }
  if (wake) wake_.notify_one();
}

void ContactJournal::QueueAll(std::vector<JournalChange> changes) {
  if (changes.empty() || failed_.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), std::make_move_iterator(changes.begin()),
                  std::make_move_iterator(changes.end()));
    // The whole group counts as one queue call, and the worker swaps out all of queue_ at once, so
    // the group lands in a single Write transaction.
    ++queued_;
  }
  wake_.notify_one();
}

void ContactJournal::Flush() {
  std::unique_lock lock(mutex_);
  // The target is taken now, so it covers only calls made before Flush; later ones do not prolong
  // the wait.
  const std::uint64_t target = queued_;
  if (written_ >= target) return;
  // max keeps a larger target already set by another waiter from being lowered.
  wanted_ = std::max(wanted_, target);
  wake_.notify_one();
  done_.wait(lock, [&] { return written_ >= target; });
}

void ContactJournal::RunOnWorker(const std::function<void(ContactJournalStore&)>& task) {
  std::unique_lock lock(mutex_);
  // The task is referenced, not copied; the reference stays valid because this call waits until
  // the worker has run it.
  task_ = &task;
  // The task counts as a queue call of its own, so the batch holding every earlier change is
  // written before it runs.
  const std::uint64_t target = ++queued_;
  wanted_ = target;
  wake_.notify_one();
  done_.wait(lock, [&] { return written_ >= target; });
}

void ContactJournal::Work() {
  // A failed open marks the journal failed, so later changes are dropped and only tasks still run.
  if (std::string reason = store_.Open(); !reason.empty()) Fail(reason);
  if (!store_.MovedAside().empty() && onDamage_) onDamage_(store_.MovedAside());
  std::unique_lock lock(mutex_);
  for (;;) {
    // Because queued_ starts at 1, the first pass runs right after Open and moves written_ to 1.
    wake_.wait(lock, [&] { return stopping_ || queued_ > written_; });
    // Later changes are given time to join the batch, unless someone waits.
    wake_.wait_for(lock, kBatchDelay, [&] {
      return stopping_ || wanted_ > written_ || queue_.size() >= kBatchChanges;
    });
    std::vector<JournalChange> batch;
    batch.swap(queue_);
    const auto* task = std::exchange(task_, nullptr);
    // upTo is read under the lock together with the batch, so written_ never claims a call whose
    // changes were not in this batch.
    const std::uint64_t upTo = queued_;
    lock.unlock();
    if (!failed_) {
      if (std::string reason = store_.Write(batch); !reason.empty()) Fail(reason);
    }
    // The task runs after this batch's Write, so it sees every change queued before RunOnWorker.
    if (task) (*task)(store_);
    batch.clear();
    lock.lock();
    // Moved on even when the journal has failed, so Flush and RunOnWorker return instead of
    // waiting forever.
    written_ = upTo;
    done_.notify_all();
    // The worker stops only once everything queued has been written.
    if (stopping_ && queued_ == written_) return;
  }
}

void ContactJournal::Fail(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    failure_ = file_.string() + ": " + SqliteReasonInWords(reason);
    failed_ = true;
    // Dropping what is queued means no later batch tries to write it.
    queue_.clear();
  }
  if (onFailure_) onFailure_(failure_);
}

ContactJournal::Loaded ContactJournal::LoadLastRun(ContactList& list) {
  JournalRun run;
  std::string failure;
  // Reads failed_ and failure_ on the worker, the thread where Fail writes them.
  RunOnWorker([&](ContactJournalStore& store) {
    if (failed_) {
      failure = failure_;
    } else if (std::string reason = store.HoldLatestEarlierRun(run); !reason.empty()) {
      failure = file_.string() + ": " + SqliteReasonInWords(reason);
    }
  });
  if (!failure.empty()) return {0, failure};
  if (run.rows.empty()) return {};

  // The copies and the removal of their run reach the file in one transaction.
  staging_ = true;
  struct Unstage {
    ContactJournal& journal;
    ~Unstage() {
      journal.staging_ = false;
      // Runs on every way out of the function and hands staged_ over as one queue call, so the
      // copies and JournalRunTaken share one transaction.
      journal.QueueAll(std::exchange(journal.staged_, {}));
    }
  } unstage{*this};
  for (JournalRun::Row& row : run.rows) {
    list.Append(std::move(row.record),
                row.source == JournalRun::kNoSource ? nullptr : &run.sources[row.source]);
  }
  // The old run goes only when each of its rows has its copy in this one (the
  // list's journal is this one).
  const auto copies = std::count_if(staged_.begin(), staged_.end(), [](const JournalChange& c) {
    return std::holds_alternative<JournalRowAdded>(c);
  });
  // Source changes are not counted. For example, if 3 rows were read but only 2 copies were
  // staged, the old run is kept, since removing it would lose the third row.
  if (static_cast<std::size_t>(copies) == run.rows.size()) {
    staged_.push_back(JournalRunTaken{run.id});
  }
  return {run.rows.size(), {}};
}

}  // namespace sarvex
