#include "harvest/harvest_job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "common/line_file.h"
#include "support/fixtures.h"

namespace sarvex {
namespace {

struct Delivery {
  std::filesystem::path file;
  std::optional<std::vector<std::string>> found;
};

TEST(HarvestJobQueue, EveryJobIsDeliveredOnceInPostingOrder) {
  test::ScratchDir dir;
  constexpr int kJobs = 200;
  for (int i = 0; i < kJobs; ++i) {
    ASSERT_TRUE(WriteFileAtomic(dir / (std::to_string(i) + ".tmp"),
                                "x 1390000" + std::to_string(1000 + i) + " y"));
  }
  std::mutex mutex;
  std::vector<Delivery> deliveries;
  std::thread::id workerThread;
  HarvestJobQueue queue([&](const HarvestJob& job, std::optional<std::vector<std::string>> found) {
    std::lock_guard lock(mutex);
    workerThread = std::this_thread::get_id();
    deliveries.push_back({job.fileName, std::move(found)});
  });
  // Posted from two threads at once; each thread's jobs keep their order.
  auto post = [&](int first) {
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
  for (std::size_t k = 0; k < kJobs; ++k) {
    const int i = std::stoi(deliveries[k].file.stem().string());
    ++seen[static_cast<std::size_t>(i)];
    int& last = i % 2 == 0 ? lastEven : lastOdd;
    EXPECT_GT(i, last);
    last = i;
    ASSERT_TRUE(deliveries[k].found);
    EXPECT_EQ(*deliveries[k].found, std::vector<std::string>{"1390000" + std::to_string(1000 + i)});
  }
  for (int count : seen) EXPECT_EQ(count, 1);
  EXPECT_EQ(deliveries.back().file, dir / "missing.tmp");
  EXPECT_FALSE(deliveries.back().found);
  EXPECT_FALSE(queue.Current().running);
}

TEST(HarvestJobQueue, ReportsTheRunningJobAndStopsCleanly) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "big.tmp", std::string(8 << 20, 'a')));
  std::atomic<bool> release{false};
  std::atomic<int> delivered{0};
  {
    HarvestJobQueue queue([&](const HarvestJob&, std::optional<std::vector<std::string>>) {
      while (!release.load()) std::this_thread::yield();
      ++delivered;
    });
    HarvestJob job;
    job.fileName = dir / "big.tmp";
    queue.Post(job);
    queue.Post(job);
    // The first job is held in its delivery: it is running, the second waits.
    HarvestJobQueue::Status status;
    for (int i = 0; i < 10000 && !(status = queue.Current()).running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(status.running);
    EXPECT_EQ(status.mode, HarvestJobMode::Mail);
    release.store(true);
  }  // the waiting job may be dropped, the running one finishes
  EXPECT_GE(delivered.load(), 1);
  EXPECT_LE(delivered.load(), 2);
}

TEST(HarvestJobQueue, AQueueThatNeverGotAJobMakesNoThread) {
  HarvestJobQueue queue([](const HarvestJob&, std::optional<std::vector<std::string>>) {});
  queue.WaitIdle();
  EXPECT_FALSE(queue.Current().running);
}

}  // namespace
}  // namespace sarvex
