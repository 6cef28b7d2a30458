/*
 * Checks that a private temporary folder is made owner-only in the system temporary directory,
 * named with the prefix, the pid and a dash, and that stale removal deletes only folders whose
 * names carry the pid of an ended process.
 */
#include "common/private_temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/line_file.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

namespace fs = std::filesystem;

TEST(PrivateTempFolder, OwnerOnlyAndNamedWithThePid) {
  std::error_code error;
  const fs::path made = MakePrivateTempFolder("sarvex-test-", error);
  ASSERT_FALSE(error) << error.message();
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(made.parent_path(), fs::temp_directory_path());
  // rfind at position 0 returns 0 only when the name starts with the prefix, the pid and a dash.
  EXPECT_EQ(made.filename().string().rfind("sarvex-test-" + std::to_string(getpid()) + "-", 0), 0u);
  fs::remove_all(made);
}

// Folders of a program that was killed are removed at the next start; those of
// running programs, other names and plain files stay.
TEST(PrivateTempFolder, StaleFoldersOfEndedProgramsAreRemoved) {
  test::ScratchDir root;
  // A child that exits at once and is reaped leaves a pid whose program has ended.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(getpid());

  // Both shapes are stale: prefix then pid, or prefix, one more word, then pid, each followed by a
  // dash and six characters; the files inside make the removal recursive.
  const std::vector<std::string> stale = {"sarvex-" + ended + "-a1B2c3",
                                          "sarvex-xlsx-" + ended + "-Zz9Yy8"};
  // Each kept name breaks one rule: a running pid, another prefix, no pid, trailing text, or a pid
  // not followed by a dash.
  const std::vector<std::string> kept = {
      "sarvex-" + running + "-a1B2c3",    "sarvex-xlsx-" + running + "-abcdef",
      "other-" + ended + "-abcdef",       "sarvex-xlsx-abcdef",
      "sarvex-" + ended + "-abcdef-more", "sarvex-" + ended + "x-abcdef"};
  for (const std::string& name : stale) {
    fs::create_directories(root / name / "inside");
    ASSERT_TRUE(WriteFileAtomic(root / name / "inside" / "book.xlsx", "x"));
  }
  for (const std::string& name : kept) fs::create_directory(root / name);
  // This name has a stale shape but is a plain file, so it stays.
  ASSERT_TRUE(WriteFileAtomic(root / ("sarvex-" + ended + "-file00"), "a file, not a folder"));

  RemoveStaleTempFolders(root.path(), "sarvex-");

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::vector<std::string> expected = kept;
  expected.push_back("sarvex-" + ended + "-file00");
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace sarvex
