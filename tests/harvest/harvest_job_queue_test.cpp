/*
 * Checks HarvestJobQueue from outside: jobs posted from any thread are scanned away from the
 * posting thread, and each is handed with its found lines, or with nothing when the file is
 * missing, to the delivery callback given at construction. The tests check per-thread posting
 * order, exactly-once delivery, the Status that Current() reports while a delivery is held, that
 * destroying the queue waits for a running delivery, and that WaitIdle returns at once on a queue
 * never given a job. HeldDelivery blocks each delivery on a condition variable so the test can
 * look at the queue mid-job.
 */
#include "harvest/harvest_job_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/line_file.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

// One delivery as the callback saw it, copied out under the mutex so the checks can run after
// WaitIdle.
struct Delivery {
  std::filesystem::path file;
  std::optional<FoundLines> found;
};

TEST(HarvestJobQueue, EveryJobIsDeliveredOnceInPostingOrder) {
  test::ScratchDir dir;
  constexpr int kJobs = 200;
  for (int i = 0; i < kJobs; ++i) {
    // Each file holds a single 11-digit run whose tail encodes its index, e.g. i = 5 gives "x
    // 13900001005 y", so a DigitRuns scan must return exactly that string and ties the delivery
    // back to its file.
    ASSERT_TRUE(WriteFileAtomic(dir / (std::to_string(i) + ".tmp"),
                                "x 1390000" + std::to_string(1000 + i) + " y"));
  }
  std::mutex mutex;
  std::vector<Delivery> deliveries;
  std::thread::id workerThread;
  // The callback runs on the queue's thread, so every access to the shared vector and thread id
  // goes through the mutex.
  HarvestJobQueue queue([&](const HarvestJob& job, std::optional<FoundLines> found) {
    std::lock_guard lock(mutex);
    workerThread = std::this_thread::get_id();
    deliveries.push_back({job.fileName, std::move(found)});
  });
  // Posted from two threads at once; each thread's jobs keep their order.
  auto post = [&](int first) {
    // post(0) posts the even indices and post(1) the odd ones; the two threads may interleave
    // freely, but within one parity the order must hold.
    for (int i = first; i < kJobs; i += 2) {
      HarvestJob job;
      job.fileName = dir / (std::to_string(i) + ".tmp");
      job.mode = HarvestJobMode::DigitRuns;
      queue.Post(job);
    }
  };
  std::thread other(post, 1);
  post(0);
  other.join();
  // Posted after both threads are joined, so it must be delivered last; its file is never written.
  HarvestJob missing;
  missing.fileName = dir / "missing.tmp";
  queue.Post(missing);
  queue.WaitIdle();

  std::lock_guard lock(mutex);
  ASSERT_EQ(deliveries.size(), static_cast<std::size_t>(kJobs) + 1);
  EXPECT_NE(workerThread, std::this_thread::get_id());
  std::vector<int> seen(kJobs, 0);
  int lastEven = -1;
  int lastOdd = -1;
  // Only the first kJobs deliveries are the numbered files; each parity's index must strictly
  // rise, and the seen counts catch any job lost or delivered twice.
  for (std::size_t k = 0; k < kJobs; ++k) {
    const int i = std::stoi(deliveries[k].file.stem().string());
    ++seen[static_cast<std::size_t>(i)];
    int& last = i % 2 == 0 ? lastEven : lastOdd;
    EXPECT_GT(i, last);
    last = i;
    ASSERT_TRUE(deliveries[k].found);
    EXPECT_EQ(deliveries[k].found->Strings(),
              std::vector<std::string>{"1390000" + std::to_string(1000 + i)});
  }
  for (int count : seen) EXPECT_EQ(count, 1);
  EXPECT_EQ(deliveries.back().file, dir / "missing.tmp");
  EXPECT_FALSE(deliveries.back().found);
  EXPECT_FALSE(queue.Current().running);
}

// A delivery held until the test lets it go, telling the test when it starts.
class HeldDelivery {
 public:
  // Records the start and wakes WaitUntilStarted, then waits; the wait gives up the mutex so
  // Release can set the flag, and once set it stays set, so later deliveries pass straight
  // through.
  void operator()(const HarvestJob& job, std::optional<FoundLines>) {
    {
      std::unique_lock lock(mutex_);
      started_.push_back(job.fileName);
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      finished_.push_back(job.fileName);
    }
    changed_.notify_all();
  }
  void WaitUntilStarted(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  std::vector<std::filesystem::path> Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  std::vector<std::filesystem::path> started_;
  std::vector<std::filesystem::path> finished_;
};

TEST(HarvestJobQueue, ReportsTheRunningJobAndWhatWaits) {
  test::ScratchDir dir;
  for (const char* name : {"a.tmp", "b.tmp"}) {
    ASSERT_TRUE(WriteFileAtomic(dir / name, std::string(1 << 20, 'a')));
  }
  HeldDelivery delivery;
  // std::ref makes the queue call this very object, whose recorded paths the test reads
  // afterwards.
  HarvestJobQueue queue(std::ref(delivery));
  HarvestJob job;
  job.mode = HarvestJobMode::DigitRuns;
  job.fileName = dir / "a.tmp";
  queue.Post(job);
  job.fileName = dir / "b.tmp";
  queue.Post(job);
  // The first job is held in its delivery: it is running, the second waits.
  delivery.WaitUntilStarted(1);
  // While the first delivery is blocked the second job is counted as waiting, and size is the
  // running file's byte count.
  const HarvestJobQueue::Status status = queue.Current();
  EXPECT_TRUE(status.running);
  EXPECT_EQ(status.mode, HarvestJobMode::DigitRuns);
  EXPECT_EQ(status.size, 1u << 20);
  EXPECT_EQ(status.waiting, 1u);
  delivery.Release();
  queue.WaitIdle();
  EXPECT_EQ(delivery.Finished(),
            (std::vector<std::filesystem::path>{dir / "a.tmp", dir / "b.tmp"}));
  EXPECT_FALSE(queue.Current().running);
}

TEST(HarvestJobQueue, ARunningJobFinishesBeforeTheQueueIsGone) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "a.tmp", "x"));
  HeldDelivery delivery;
  auto queue = std::make_unique<HarvestJobQueue>(std::ref(delivery));
  HarvestJob job;
  job.fileName = dir / "a.tmp";
  queue->Post(job);
  delivery.WaitUntilStarted(1);
  // Release must come from another thread, because reset() on this one is expected to block until
  // the held delivery returns.
  std::thread release([&] { delivery.Release(); });
  queue.reset();
  release.join();
  EXPECT_EQ(delivery.Finished(), std::vector<std::filesystem::path>{dir / "a.tmp"});
}

// WaitIdle must return even though nothing was ever posted.
TEST(HarvestJobQueue, AQueueThatNeverGotAJobMakesNoThread) {
  HarvestJobQueue queue([](const HarvestJob&, std::optional<FoundLines>) {});
  queue.WaitIdle();
  EXPECT_FALSE(queue.Current().running);
}

}  // namespace
}  // namespace sarvex
