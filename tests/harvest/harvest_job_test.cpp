#include "harvest/harvest_job.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/gbk_text.h"
#include "common/line_file.h"
#include "harvest/page_scanners.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

HarvestJob Job(const std::filesystem::path& file, HarvestJobMode mode) {
  HarvestJob job;
  job.fileName = file;
  job.mode = mode;
  return job;
}

// The job's lines as strings, to set beside the expected ones.
std::optional<Lines> Found(const HarvestJob& job, HarvestJobProgress* progress = nullptr) {
  std::optional<FoundLines> found = RunHarvestJob(job, progress);
  if (!found) return std::nullopt;
  return found->Strings();
}

TEST(HarvestJob, MailJobGivesTheSortedAddressesOfTheFile) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "1.tmp", "x zoe@mail.example.cn y Adam@mail.example.cn\r\n"));
  EXPECT_EQ(Found(Job(dir / "1.tmp", HarvestJobMode::Mail)),
            (Lines{"Adam@mail.example.cn", "zoe@mail.example.cn"}));

  HarvestJob hashed = Job(dir / "2.tmp", HarvestJobMode::Mail);
  hashed.separator = '#';
  ASSERT_TRUE(WriteFileAtomic(dir / "2.tmp", "sales#company.example.cn"));
  EXPECT_EQ(Found(hashed), Lines{"sales@company.example.cn"});
}

TEST(HarvestJob, DigitJobGivesTheRunsInFileOrder) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "1.tmp", Gbk("电话 0571-8888777 手机 13912345678 编号 123")));
  HarvestJob job = Job(dir / "1.tmp", HarvestJobMode::DigitRuns);
  EXPECT_EQ(Found(job), (Lines{"0571-8888777", "13912345678"}));
  job.minDigits = 3;
  job.maxDigits = 13;
  EXPECT_EQ(Found(job), (Lines{"0571-8888777", "13912345678", "123"}));
}

TEST(HarvestJob, AMissingFileEndsTheJobAndAnEmptyOneFindsNothing) {
  test::ScratchDir dir;
  EXPECT_EQ(Found(Job(dir / "none.tmp", HarvestJobMode::Mail)), std::nullopt);
  ASSERT_TRUE(WriteFileAtomic(dir / "empty.tmp", ""));
  HarvestJobProgress progress;
  EXPECT_EQ(Found(Job(dir / "empty.tmp", HarvestJobMode::DigitRuns), &progress), Lines{});
  EXPECT_EQ(progress.size.load(), 0u);
}

// The progress moves with the scan while the calling thread's own hook keeps
// running at its interval; the hook is back in place afterwards.
TEST(HarvestJob, ProgressFollowsTheScanAndTheThreadsHookStillRuns) {
  test::ScratchDir dir;
  std::string bytes(3 << 20, 'x');
  bytes += " 13912345678";
  ASSERT_TRUE(WriteFileAtomic(dir / "big.tmp", bytes));
  HarvestJobProgress progress;
  std::vector<std::uint64_t> seen;
  int outerRuns = 0;
  ScopedEventPump pump(
      [&] {
        ++outerRuns;
        seen.push_back(progress.position.load());
      },
      std::chrono::milliseconds(0));
  EXPECT_EQ(Found(Job(dir / "big.tmp", HarvestJobMode::DigitRuns), &progress),
            Lines{"13912345678"});
  EXPECT_EQ(progress.size.load(), bytes.size());
  EXPECT_EQ(progress.position.load(), bytes.size());
  ASSERT_GE(seen.size(), 40u);  // one per 64 KiB chunk
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen[1], seen[0]);
  const int runsDuringScan = outerRuns;
  PumpEvents();
  EXPECT_EQ(outerRuns, runsDuringScan + 1);
}

// The job reads its file in blocks: whatever their size (a multiple of 4 KiB up
// to 1 MiB), an address or a run that a block edge cuts at any of its bytes is
// found as in the whole file.
TEST(HarvestJob, MatchesAcrossReadBlocksAreFoundAsInTheWholeFile) {
  test::ScratchDir dir;
  std::string bytes;
  std::size_t placed = 0;
  for (std::size_t edge = 4096; edge <= (1u << 20) + 4096; edge += 4096, ++placed) {
    const std::string match =
        placed % 2 ? "0571-22334455" : "user" + std::to_string(placed) + "x@example.com";
    const std::size_t cut = (placed / 2) % (match.size() + 1);  // bytes before the edge
    bytes.resize(edge - cut, ' ');
    bytes += match;
  }
  bytes += Gbk(" 电话");
  ASSERT_TRUE(WriteFileAtomic(dir / "page.tmp", bytes));
  const Lines addresses = FindMailAddresses(bytes);
  const Lines runs = FindDigitRuns(bytes, 7, 14);
  EXPECT_EQ(addresses.size() + runs.size(), placed);
  EXPECT_EQ(Found(Job(dir / "page.tmp", HarvestJobMode::Mail)), addresses);
  EXPECT_EQ(Found(Job(dir / "page.tmp", HarvestJobMode::DigitRuns)), runs);
}

// A stretch longer than any block without a byte that could end a match.
TEST(HarvestJob, MatchesLongerThanABlock) {
  test::ScratchDir dir;
  const std::string local(3 << 20, 'a');
  ASSERT_TRUE(WriteFileAtomic(dir / "mail.tmp", " " + local + "@example.com "));
  EXPECT_EQ(Found(Job(dir / "mail.tmp", HarvestJobMode::Mail)), Lines{local + "@example.com"});
  HarvestJob digits = Job(dir / "digits.tmp", HarvestJobMode::DigitRuns);
  digits.maxDigits = 4 << 20;
  const std::string run(3 << 20, '5');
  ASSERT_TRUE(WriteFileAtomic(dir / "digits.tmp", "x" + run + "x1234567"));
  EXPECT_EQ(Found(digits), (Lines{run, "1234567"}));
}

TEST(HarvestJob, StatusTexts) {
  EXPECT_EQ(HarvestJobProgressText(HarvestJobMode::Mail, 1200, 64), Gbk("提取..1200--64"));
  EXPECT_EQ(HarvestJobProgressText(HarvestJobMode::DigitRuns, 1200, 0), Gbk("提取...1200--0"));
  EXPECT_EQ(HarvestJobDoneText(HarvestJobMode::Mail), Gbk("完成"));
  EXPECT_EQ(HarvestJobDoneText(HarvestJobMode::DigitRuns), Gbk("完成!"));
}

}  // namespace
}  // namespace sarvex
