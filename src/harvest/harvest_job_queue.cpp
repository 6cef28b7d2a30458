/*
 * Runs posted page-file jobs one at a time on one worker thread, which the first Post creates, and
 * hands each result to the deliver callback. One mutex guards the waiting deque, the running mode
 * and the stop flag. wake_ rouses the worker, and idle_ rouses WaitIdle. The lock is dropped while
 * a job runs and delivers, so Post and Current do not wait on a job.
 */
#include "harvest/harvest_job_queue.h"

#include <exception>

namespace sarvex {

HarvestJobQueue::HarvestJobQueue(Deliver deliver) : deliver_(std::move(deliver)) {}

HarvestJobQueue::~HarvestJobQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void HarvestJobQueue::Post(HarvestJob job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    waiting_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

HarvestJobQueue::Status HarvestJobQueue::Current() const {
  std::lock_guard lock(mutex_);
  Status status;
  status.waiting = waiting_.size();
  if (runningMode_) {
    status.running = true;
    status.mode = *runningMode_;
    status.size = progress_.size.load();
    status.position = progress_.position.load();
  }
  return status;
}

void HarvestJobQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return waiting_.empty() && !runningMode_; });
}

void HarvestJobQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping
    HarvestJob job = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before the lock is released, so Current reports the job as running from now until its
    // delivery is done.
    runningMode_ = job.mode;
    progress_.size.store(0);
    progress_.position.store(0);
    lock.unlock();
    std::optional<FoundLines> found;
    try {
      found = RunHarvestJob(job, &progress_);
    } catch (const std::exception&) {
      found.reset();  // out of memory on a huge file: the job ends like an unreadable one
    }
    deliver_(job, std::move(found));
    lock.lock();
    runningMode_.reset();
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace sarvex
