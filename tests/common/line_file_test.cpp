#include "common/line_file.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace sarvex {
namespace {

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

}  // namespace
}  // namespace sarvex
