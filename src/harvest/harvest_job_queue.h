#pragma once
// Runs page-file jobs on a thread of its own, one after another in the order
// they were posted, each exactly once. The thread is made with the first job.
// Results are handed to `deliver` on that thread, in job order; the window
// passes them on to its own thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "harvest/harvest_job.h"

namespace sarvex {

class HarvestJobQueue {
 public:
  // `found` is nothing when the job's file could not be read.
  using Deliver = std::function<void(const HarvestJob& job, std::optional<FoundLines> found)>;

  explicit HarvestJobQueue(Deliver deliver);
  // Lets the running job finish and deliver; jobs still waiting are dropped.
  ~HarvestJobQueue();
  HarvestJobQueue(const HarvestJobQueue&) = delete;
  HarvestJobQueue& operator=(const HarvestJobQueue&) = delete;

  void Post(HarvestJob job);

  struct Status {
    bool running = false;
    HarvestJobMode mode = HarvestJobMode::Mail;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    std::size_t waiting = 0;
  };
  // The running job's progress and the number waiting.
  Status Current() const;

  // Blocks until every job posted so far has been delivered.
  void WaitIdle();

 private:
  void Work();

  Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<HarvestJob> waiting_;
  std::optional<HarvestJobMode> runningMode_;
  HarvestJobProgress progress_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace sarvex
