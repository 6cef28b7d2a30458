#include "common/line_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "common/appending_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/irregular_files.h"

namespace sarvex {
namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(const std::filesystem::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(LineFile, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
}

TEST(LineFile, WritesCrLfAfterEveryLineAndReadsBack) {
  test::ScratchDir dir;
  const auto file = dir / "list.txt";
  const std::vector<std::string> lines = {"\xB9\xAB\xCB\xBE", "", "b"};
  ASSERT_TRUE(WriteLineFile(file, lines));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "\xB9\xAB\xCB\xBE\r\n\r\nb\r\n");
  std::vector<std::string> back;
  ASSERT_TRUE(ReadLineFile(file, back));
  EXPECT_EQ(back, lines);

  ASSERT_TRUE(WriteLineFile(file, {}));
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "");
}

// A long file is read a piece at a time: wherever the pieces end, inside a
// line, between the CR and the LF of one line end or after a lone CR, the lines
// are those of the whole content. Long lines are written and read back whole.
TEST(LineFile, ReadsLongFilesAsTheirWholeContent) {
  test::ScratchDir dir;
  const auto file = dir / "long.txt";
  std::string body;
  while (body.size() < (1u << 20)) body += "ab\r\ncd\ref\ngh\r\r\n";
  // Each shift moves every byte of the pattern past every boundary of a power of two.
  for (std::size_t shift = 0; shift < 15; ++shift) {
    const std::string content = std::string(shift, 'x') + body + "tail";
    ASSERT_TRUE(WriteFileAtomic(file, content));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadLineFile(file, lines));
    EXPECT_EQ(lines, SplitLines(content)) << shift;
  }
  const std::vector<std::string> longLines = {std::string(700000, 'q'), "", std::string(300000, 'r')};
  ASSERT_TRUE(WriteLineFile(file, longLines));
  std::vector<std::string> back;
  ASSERT_TRUE(ReadLineFile(file, back));
  EXPECT_EQ(back, longLines);
  EXPECT_EQ(std::filesystem::file_size(file), 1000006u);
}

TEST(LineFile, FailedReadLeavesLinesAndSaysWhy) {
  test::ScratchDir dir;
  std::vector<std::string> lines = {"keep"};
  const FileResult r = ReadLineFile(dir / "missing.txt", lines);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("missing.txt"), std::string::npos);
  EXPECT_EQ(lines, std::vector<std::string>{"keep"});
}

TEST(LineFile, FailedReplaceKeepsWhatWasThereAndLeavesNoTemporary) {
  test::ScratchDir dir;
  const auto target = dir / "list.txt";
  std::filesystem::create_directories(target / "inside");  // cannot be replaced by a file
  const FileResult r = WriteLineFile(target, {"new"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("list.txt"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(LineFile, WriteIntoMissingFolderFails) {
  test::ScratchDir dir;
  const FileResult r = WriteLineFile(dir / "no" / "such" / "list.txt", {"x"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("list.txt"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            0);
}

// A save killed half-way (here by the file-size signal, as deterministic as a
// kill) leaves the old file and nothing beside it.
TEST(WriteFileAtomic, AKilledSaveLeavesOnlyTheOldFile) {
  test::ScratchDir dir;
  const auto target = dir / "export.csv";
  ASSERT_TRUE(WriteFileAtomic(target, "old"));
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    WriteFileAtomic(target, std::string(1 << 20, 'x'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"export.csv"});
  EXPECT_EQ(Bytes(target), "old");
}

// Part files of saves whose program has ended are removed by the next save of the
// same file; those of running programs and of other files stay.
TEST(WriteFileAtomic, RemovesStalePartFilesOfTheSameFile) {
  test::ScratchDir dir;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(getpid());
  const std::vector<std::string> kept = {"list.txt." + running + "-8.part",
                                         "list.txt." + ended + ".part",
                                         "other.txt." + ended + "-9.part"};
  for (const std::string& name : kept) ASSERT_TRUE(WriteFileAtomic(dir / name, "k"));
  ASSERT_TRUE(WriteFileAtomic(dir / ("list.txt." + ended + "-7.part"), std::string(100, 'x')));

  ASSERT_TRUE(WriteFileAtomic(dir / "list.txt", "new"));
  std::vector<std::string> expected = kept;
  expected.push_back("list.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(dir.path()), expected);
}

TEST(WriteFileAtomic, AReplacedFileKeepsItsMode) {
  for (const mode_t mode : {0600, 0640, 0755, 0444}) {
    test::ScratchDir dir;
    const auto file = dir / "f.csv";
    ASSERT_TRUE(WriteFileAtomic(file, "old"));
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomic(file, "new"));
    EXPECT_EQ(ModeOf(file), mode) << std::oct << mode;
    EXPECT_EQ(Bytes(file), "new");
  }
}

// A symbolic link (relative or absolute, or a chain of them) stays a link; the
// file it leads to is replaced, keeping its mode. A loop of links is refused.
TEST(WriteFileAtomic, WritesThroughSymbolicLinks) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  const auto target = dir / "real" / "data.csv";
  ASSERT_TRUE(WriteFileAtomic(target, "old"));
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  std::filesystem::create_symlink("real/data.csv", dir / "relative.csv");
  std::filesystem::create_symlink(target, dir / "absolute.csv");
  std::filesystem::create_symlink("relative.csv", dir / "chain.csv");
  for (const char* link : {"relative.csv", "absolute.csv", "chain.csv"}) {
    ASSERT_TRUE(WriteFileAtomic(dir / link, link));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
    EXPECT_EQ(Bytes(target), link);
    EXPECT_EQ(ModeOf(target), 0600u) << link;
  }
  std::filesystem::create_symlink("loop-b", dir / "loop-a");
  std::filesystem::create_symlink("loop-a", dir / "loop-b");
  const FileResult loop = WriteFileAtomic(dir / "loop-a", "x");
  EXPECT_FALSE(loop.ok);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop-a"));
}

// A full disk in the middle of a line cuts the file back to what it held.
TEST(AppendWhole, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
  test::ScratchDir dir;
  const auto file = dir / "data.txt";
  ASSERT_TRUE(AppendWhole(file, "old\r\n"));
  {
    const test::FileSizeLimit full(8);
    EXPECT_FALSE(AppendWhole(file, "abcdef\r\n").ok);
  }
  EXPECT_EQ(Bytes(file), "old\r\n");
  ASSERT_TRUE(AppendWhole(file, "next\r\n"));
  EXPECT_EQ(Bytes(file), "old\r\nnext\r\n");
}

// A device is no file to replace: what is saved there is written into it, the
// device stays, and a device that refuses the bytes gives its reason.
TEST(WriteFileAtomic, ADeviceIsWrittenInPlaceAndItsRefusalReported) {
  test::ScratchDir dir;
  if (!test::MakeCharacterDevice(dir / "null", 1, 3) ||
      !test::MakeCharacterDevice(dir / "full", 1, 7)) {
    GTEST_SKIP() << "making device files needs root";
  }
  std::filesystem::create_symlink("full", dir / "link-to-full");
  ASSERT_TRUE(WriteFileAtomic(dir / "null", "bytes"));
  EXPECT_TRUE(WriteLineFile(dir / "null", {"a", "b"}));
  for (const char* name : {"full", "link-to-full"}) {
    const FileResult written = WriteFileAtomic(dir / name, "bytes");
    EXPECT_FALSE(written.ok) << name;
    EXPECT_NE(written.error.find(std::strerror(ENOSPC)), std::string::npos) << written.error;
    EXPECT_NE(written.error.find((dir / name).string()), std::string::npos) << written.error;
  }
  EXPECT_TRUE(test::IsCharacterDevice(dir / "null"));
  EXPECT_TRUE(test::IsCharacterDevice(dir / "full"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-full"));
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"full", "link-to-full", "null"}));
}

// A named pipe gets the bytes through it and stays a pipe.
TEST(WriteFileAtomic, ANamedPipeIsWrittenThrough) {
  test::ScratchDir dir;
  test::NamedPipeReader pipe(dir / "pipe");
  ASSERT_TRUE(WriteLineFile(dir / "pipe", {"one", "two"}));
  EXPECT_EQ(pipe.Received(), "one\r\ntwo\r\n");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pipe"});
}

// A file whose last line has no line end (torn earlier, or edited by hand) gets
// one before the appended line, which then stands on its own.
TEST(AppendWhole, AFileEndingInsideALineGetsALineEndFirst) {
  struct Case {
    std::string before;
    std::string lineEnd;
    std::string after;
  };
  const Case cases[] = {
      {"", "\n", "{}\n"},
      {"{\"kind\":\"li", "\n", "{\"kind\":\"li\n{}\n"},
      {"{\"a\":1}\n", "\n", "{\"a\":1}\n{}\n"},
      {"old", "\r\n", "old\r\n{}\n"},
      {"old\r\n", "\r\n", "old\r\n{}\n"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    const auto file = dir / "out.jsonl";
    if (!c.before.empty()) {
      ASSERT_TRUE(WriteFileAtomic(file, c.before));
    }
    ASSERT_TRUE(AppendWhole(file, "{}\n", c.lineEnd));
    EXPECT_EQ(Bytes(file), c.after) << c.before;
  }
}

// On a full disk the line and the line end before it go together: the file is
// as it was, and once there is room again the next line still starts on a line
// of its own. The reason is the system's.
TEST(AppendWhole, AFullFileSystemLeavesNoTornLine) {
  test::SmallTmpfs disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const auto file = disk / "out.jsonl";
  const std::string torn = std::string(4000, 'x');  // a line cut off before
  ASSERT_TRUE(WriteFileAtomic(file, torn));
  disk.Fill();
  const FileResult failed = AppendWhole(file, std::string(200, 'y') + "\n", "\n");
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find(std::strerror(ENOSPC)), std::string::npos) << failed.error;
  EXPECT_EQ(Bytes(file), torn);
  disk.RemoveFiller();
  ASSERT_TRUE(AppendWhole(file, "{}\n", "\n"));
  EXPECT_EQ(Bytes(file), torn + "\n{}\n");
}

}  // namespace
}  // namespace sarvex
