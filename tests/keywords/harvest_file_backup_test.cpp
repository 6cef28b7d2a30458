/*
 * Checks the helpers that empty a harvest file safely. BackupFileNameFor turns a date-time text
 * into a file name, and StandardDateTimeText gives that text for an instant. AskToEmptyHarvestFile
 * words the GBK question about an existing file. BackUpAndRemoveHarvestFile copies a folder's
 * data.txt to the backup named from the given instant, and deletes the original only once the copy
 * has succeeded. Every test passes the fixed instant kNow, so the expected backup name can be
 * worked out in the test itself.
 */
#include "keywords/harvest_file_backup.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

namespace fs = std::filesystem;

// Fixed, so that BackupName() here and the name the code under test derives from the same instant
// agree byte for byte.
const auto kNow = std::chrono::system_clock::from_time_t(1714745109);  // 2024-05-03, UTC

std::string BackupName() { return BackupFileNameFor(StandardDateTimeText(kNow)); }

TEST(BackupFileName, MadeValidForAFileName) {
  // The slash and the colon each become "-", while the space between date and time stays.
  EXPECT_EQ(BackupFileNameFor("2024/5/3 14:05:09"), "2024-5-3 14-05-09.txt");
  EXPECT_EQ(BackupFileNameFor("a\\b*c?d\"e<f>g|h\ti"), "a-b-c-d-e-f-g-h-i.txt");
  EXPECT_EQ(BackupFileNameFor(""), ".txt");
  // Double-byte characters stay whole, though their second byte is "\" or "|".
  EXPECT_EQ(BackupFileNameFor("\x81\x5C:\x81|"), "\x81\x5C-\x81|.txt");
  EXPECT_EQ(BackupFileNameFor(Gbk("2024年5月3日 14:05")), Gbk("2024年5月3日 14-05.txt"));
}

// True when `text` fits `pattern`, in which "d" stands for any digit.
bool MatchesDateTimePattern(std::string_view text, std::string_view pattern) {
  // The lengths must agree first, so "d" matches exactly one digit and "dd" never accepts a lone
  // "5".
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ok = pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
    if (!ok) return false;
  }
  return true;
}

TEST(BackupFileName, StandardDateTimeTextGivesAPlainName) {
  const std::string text = StandardDateTimeText(kNow);
  EXPECT_TRUE(MatchesDateTimePattern(text, "dddd-dd-dd dd:dd:dd")) << text;
  // The backup name is the same text with its colons turned into hyphens and ".txt" appended.
  EXPECT_TRUE(MatchesDateTimePattern(BackupName(), "dddd-dd-dd dd-dd-dd.txt")) << BackupName();
}

TEST(HarvestFileQuestion, NamesTheFile) {
  const HarvestFileQuestion q = AskToEmptyHarvestFile("/home/u/data.txt");
  EXPECT_EQ(q.title, Gbk("提示"));
  EXPECT_EQ(q.text, Gbk("提示的文件") + "/home/u/data.txt" + Gbk("已经存在!是否清空?"));
  // The expected text is GBK-encoded as a whole, so the Chinese folder name in the UTF-8 path must
  // be converted to GBK inside the question.
  const HarvestFileQuestion chinese = AskToEmptyHarvestFile(fs::path(u8"/数据/data.txt"));
  EXPECT_EQ(chinese.text, Gbk("提示的文件/数据/data.txt已经存在!是否清空?"));
}

TEST(BackUpAndRemoveHarvestFile, CopiesThenDeletes) {
  test::ScratchDir dir;
  // CRLF, GBK bytes and an embedded NUL (kept by the two-argument string constructor) give the
  // byte-for-byte check of the copy something to catch.
  const std::string bytes = "line1\r\n" + Gbk("公司") + "\r\n" + std::string("\0z", 2);
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", bytes));
  const HarvestBackupResult r = BackUpAndRemoveHarvestFile(dir.path(), kNow);
  EXPECT_TRUE(r.copied);
  EXPECT_TRUE(r.removed);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.backup, dir / BackupName());
  EXPECT_FALSE(fs::exists(dir / "data.txt"));
  std::string copy;
  ASSERT_TRUE(ReadWholeFile(r.backup, copy));
  EXPECT_EQ(copy, bytes);
}

TEST(BackUpAndRemoveHarvestFile, ReplacesABackupOfTheSameName) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / BackupName(), "older"));
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", "newer"));
  const HarvestBackupResult r = BackUpAndRemoveHarvestFile(dir.path(), kNow);
  ASSERT_TRUE(r.copied);
  std::string copy;
  ASSERT_TRUE(ReadWholeFile(dir / BackupName(), copy));
  EXPECT_EQ(copy, "newer");
}

TEST(BackUpAndRemoveHarvestFile, KeepsTheFileWhenTheCopyCannotBeWritten) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", "precious"));
  // A folder of the backup's name cannot be replaced by a file.
  fs::create_directories(dir / BackupName() / "inside");
  const HarvestBackupResult r = BackUpAndRemoveHarvestFile(dir.path(), kNow);
  EXPECT_FALSE(r.copied);
  EXPECT_FALSE(r.removed);
  EXPECT_NE(r.error, "");
  std::string still;
  ASSERT_TRUE(ReadWholeFile(dir / "data.txt", still));
  EXPECT_EQ(still, "precious");
}

TEST(BackUpAndRemoveHarvestFile, MissingHarvestFileWritesNothing) {
  test::ScratchDir dir;
  const HarvestBackupResult r = BackUpAndRemoveHarvestFile(dir.path(), kNow);
  EXPECT_FALSE(r.copied);
  EXPECT_FALSE(r.removed);
  // With no data.txt the call reports an error and leaves the folder empty, making no backup at
  // all.
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace sarvex
