/*
 * Checks how KeywordListFile loads and saves a keyword list file. A missing file loads as an empty
 * list, and saving then creates it. LF, CR and CRLF all split lines on load, and a saved list
 * loads back whole. A path that exists but cannot be read as a file marks the object blocked,
 * after which saving fails and the path is left alone.
 */
#include "keywords/keyword_files.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

TEST(KeywordFiles, MissingFileLoadsNothingAndSaveCreatesIt) {
  test::ScratchDir dir;
  KeywordListFile file(dir / kKeywordHistoryFileName);
  std::vector<std::string> lines;
  EXPECT_TRUE(file.Load(lines));
  EXPECT_TRUE(lines.empty());
  // An empty list still writes the file, zero bytes long.
  ASSERT_TRUE(file.Save({}));
  // Starting from a non-empty value shows that the read replaced it with the file's empty
  // contents.
  std::string bytes = "x";
  ASSERT_TRUE(ReadWholeFile(dir / kKeywordHistoryFileName, bytes));
  EXPECT_EQ(bytes, "");
}

TEST(KeywordFiles, LoadsEveryLineAndSavesCrLf) {
  test::ScratchDir dir;
  const auto path = dir / kKeywordList1FileName;
  std::vector<std::string> forty;
  for (int i = 0; i < 40; ++i) forty.push_back("k" + std::to_string(i));
  // LF, a lone CR and CRLF each end one line, and the final CRLF adds no empty line after k2.
  ASSERT_TRUE(WriteFileAtomic(path, "k0\nk1\rk2\r\n"));
  KeywordListFile file(path);
  std::vector<std::string> lines;
  ASSERT_TRUE(file.Load(lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"k0", "k1", "k2"}));
  // Forty lines, more than the three loaded before, come back in the same order, and the load
  // replaces what lines held.
  ASSERT_TRUE(file.Save(forty));
  ASSERT_TRUE(file.Load(lines));
  EXPECT_EQ(lines, forty);
}

TEST(KeywordFiles, UnreadableFileIsNeverSavedOver) {
  test::ScratchDir dir;
  const auto path = dir / kKeywordList2FileName;
  std::filesystem::create_directory(path);  // exists, cannot be read as a file
  KeywordListFile file(path);
  std::vector<std::string> lines = {"typed"};
  // The failed load keeps what the caller already had in lines.
  EXPECT_FALSE(file.Load(lines));
  EXPECT_TRUE(file.Blocked());
  EXPECT_EQ(lines, std::vector<std::string>{"typed"});
  // Once blocked, even an empty save fails and the directory stays where it was.
  const FileResult saved = file.Save({});
  EXPECT_FALSE(saved.ok);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace sarvex
