// Where sarvex-harvest writes: a device or a named pipe given as an output keeps
// its kind and gets the output, every failed write (standard output's too) ends
// the run with the system's reason and exit status 3, and a full disk leaves
// whole JSON lines only. The device and full-disk cases need root (mknod, a
// tmpfs mount) and are skipped elsewhere.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/line_file.h"
#include "harvest/harvest_cli.h"
#include "tests/harvest/harvest_tool_run.h"
#include "tests/support/fixtures.h"
#include "tests/support/irregular_files.h"

namespace sarvex::test {
namespace {

constexpr int kOutputFailed = kHarvestOutputFailed;
constexpr int kBadCommandLine = kHarvestWrongUsage;

std::string ContactPage() { return FixturePath("pages/harvest_contacts.html").string(); }

// Each output flag with what it writes from the contact page.
struct Output {
  const char* flag;
  std::string expected;  // the start of what the output gets
};
std::vector<Output> Outputs() {
  return {{"--csv", LoadFixture("harvest_contacts_expected.csv")},
          {"--output", "file:///company/1\r\nfile:///company/2\r\n"},
          {"--jsonl", "{\"kind\":\"line\",\"text\":\"file:///company/1\""}};
}

std::vector<std::string> ArgsWriting(const char* flag, const std::filesystem::path& to) {
  return {"--links", "--contacts", "--contact-rules", "original", flag, to.string(), ContactPage()};
}

TEST(HarvestToolOutputs, ADeviceGivenAsAnOutputStaysADevice) {
  ScratchDir dir;
  if (!MakeCharacterDevice(dir / "null", 1, 3) || !MakeCharacterDevice(dir / "full", 1, 7)) {
    GTEST_SKIP() << "making device files needs root";
  }
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.flag);
    ToolRun run = Harvest(ArgsWriting(output.flag, dir / "null"));
    EXPECT_EQ(run.status, 0) << run.err;
    run = Harvest(ArgsWriting(output.flag, dir / "full"));
    EXPECT_EQ(run.status, kOutputFailed) << run.err;
    EXPECT_NE(run.err.find((dir / "full").string() + ": " + std::strerror(ENOSPC)),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(IsCharacterDevice(dir / "null"));
    EXPECT_TRUE(IsCharacterDevice(dir / "full"));
  }
}

TEST(HarvestToolOutputs, ANamedPipeGivenAsAnOutputGetsItAndStaysAPipe) {
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.flag);
    ScratchDir dir;
    NamedPipeReader pipe(dir / "pipe");
    const ToolRun run = Harvest(ArgsWriting(output.flag, dir / "pipe"));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string received = pipe.Received();
    EXPECT_TRUE(received.starts_with(output.expected)) << received;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  }
}

TEST(HarvestToolOutputs, AFailedWriteToStandardOutputEndsTheRunWithItsReason) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::vector<std::vector<std::string>> cases = {
      {"--links", ContactPage()},
      {"--contacts", "--csv", "-", ContactPage()},
      {"--links", "--jsonl", "-", ContactPage()},
      {"--help"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[args.size() > 1 ? args.size() - 2 : 0]);
    const ToolRun run = Harvest(args, "/dev/full");
    EXPECT_EQ(run.status, kOutputFailed) << run.err;
    EXPECT_NE(
        run.err.find(std::string("cannot write to standard output: ") + std::strerror(ENOSPC)),
        std::string::npos)
        << run.err;
  }
}

// A record that does not fit leaves the file as it was (a line torn by an
// earlier run included); once there is room, the next run starts its records
// on a line of their own, and every one of them parses.
TEST(HarvestToolOutputs, AFullDiskLeavesWholeJsonLinesOnly) {
  SmallTmpfs disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::filesystem::path jsonl = disk / "out.jsonl";
  const std::string torn = "{\"kind\":\"line\",\"text\":\"" + std::string(4000, 'x');
  ASSERT_TRUE(WriteFileAtomic(jsonl, torn));
  disk.Fill();
  ToolRun run = Harvest({"--links", "--jsonl", jsonl.string(), ContactPage()});
  EXPECT_EQ(run.status, kOutputFailed) << run.err;
  EXPECT_NE(run.err.find(jsonl.string() + ": " + std::strerror(ENOSPC)), std::string::npos)
      << run.err;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(jsonl, bytes));
  EXPECT_EQ(bytes, torn);

  disk.RemoveFiller();
  run = Harvest({"--links", "--jsonl", jsonl.string(), ContactPage()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLineFile(jsonl, lines));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines.front(), torn);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(lines[i]), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << lines[i];
  }
}

// The lines are UTF-8 and the CSV GBK: both on standard output only when --gbk
// makes the lines GBK too.
TEST(HarvestToolOutputs, CsvAndLinesShareStandardOutputOnlyInOneEncoding) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--links", "--csv", "-"}, kBadCommandLine},
      {{"--digits", "--contacts", "--csv", "-"}, kBadCommandLine},
      {{"--links", "--gbk", "--csv", "-"}, 0},
      {{"--links", "--output", (dir / "lines.txt").string(), "--csv", "-"}, 0},
      {{"--contacts", "--csv", "-"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(ContactPage());
    const ToolRun run = Harvest(args);
    EXPECT_EQ(run.status, c.status) << c.args.front() << " " << c.args[1] << "\n" << run.err;
    if (c.status == kBadCommandLine) {
      EXPECT_NE(run.err.find("--csv - and the harvested lines cannot both use standard output"),
                std::string::npos)
          << run.err;
    }
  }
}

}  // namespace
}  // namespace sarvex::test
