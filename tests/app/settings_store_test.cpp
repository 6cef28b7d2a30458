/*
 * Checks SettingsStore, which reads and writes string values by name within a backslash-separated
 * section path stored in a file. Missing entries read as empty; names and paths ignore ASCII case
 * and outer backslashes; values round-trip as raw bytes; non-ASCII names are compared after
 * conversion from GBK to UTF-8. Several stores, even in different processes, share one file
 * without losing writes, and a path that cannot be opened refuses writes.
 */
#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/codepage.h"
#include "support/fixtures.h"

namespace sarvex {
namespace {

// A name written in one section is not found under another name or another section.
TEST(SettingsStore, MissingKeyOrValueReadsEmpty) {
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  EXPECT_EQ(store.ReadSetting("1", "\\SOFTWARE\\Tolm\\Main"), "");
  ASSERT_TRUE(store.WriteSetting("1", "1", "\\SOFTWARE\\Tolm\\Main"));
  EXPECT_EQ(store.ReadSetting("2", "\\SOFTWARE\\Tolm\\Main"), "");
  EXPECT_EQ(store.ReadSetting("1", "\\SOFTWARE\\Tolm\\Other"), "");
}

// Leading and trailing backslashes and ASCII case are ignored, so both writes hit the same entry
// and the second replaces the first.
TEST(SettingsStore, KeysAndNamesIgnoreAsciiCaseAndOuterBackslashes) {
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  ASSERT_TRUE(store.WriteSetting("Name", "first", "\\SOFTWARE\\Tolm\\Buy"));
  EXPECT_EQ(store.ReadSetting("name", "SOFTWARE\\Tolm\\buy\\"), "first");
  ASSERT_TRUE(store.WriteSetting("NAME", "second", "software\\tolm\\BUY"));
  EXPECT_EQ(store.ReadSetting("Name", "\\SOFTWARE\\Tolm\\Buy"), "second");
  // Inner path parts still count.
  EXPECT_EQ(store.ReadSetting("Name", "\\SOFTWARE\\TolmBuy"), "");
}

TEST(SettingsStore, ValuesComeBackByteForByte) {
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  // Includes a NUL and a 0xFF byte, so values must be kept as bytes with their length, not as C
  // strings.
  const std::string value = Gbk("百度 http://a/?q=%D3&x") + std::string("\0\xFF", 2);
  ASSERT_TRUE(store.WriteSetting("Url", value, "\\SOFTWARE\\Tolm\\MY\\s1"));
  EXPECT_EQ(store.ReadSetting("URL", "\\SOFTWARE\\Tolm\\MY\\s1"), value);
  // An empty value overwrites and then reads back as empty.
  ASSERT_TRUE(store.WriteSetting("Url", "", "\\SOFTWARE\\Tolm\\MY\\s1"));
  EXPECT_EQ(store.ReadSetting("Url", "\\SOFTWARE\\Tolm\\MY\\s1"), "");
}

TEST(SettingsStore, ChineseKeysStayDistinct) {
  // Different GBK characters whose bytes differ only in ASCII-letter positions
  // (trail byte 'A' vs 'a') must not merge: keys are compared as UTF-8.
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  const std::string upper("\x81\x41", 2);
  const std::string lower("\x81\x61", 2);
  ASSERT_NE(GbkToUtf8(upper), GbkToUtf8(lower));
  ASSERT_TRUE(store.WriteSetting(upper, "A", "\\k"));
  ASSERT_TRUE(store.WriteSetting(lower, "a", "\\k"));
  EXPECT_EQ(store.ReadSetting(upper, "\\k"), "A");
  EXPECT_EQ(store.ReadSetting(lower, "\\k"), "a");
}

TEST(SettingsStore, WriteIsSeenAtOnceByAnotherStoreOnTheSameFile) {
  test::ScratchDir dir;
  SettingsStore a(dir / "settings.db");
  SettingsStore b(dir / "settings.db");
  ASSERT_TRUE(a.WriteSetting("1", "0", "\\SOFTWARE\\Tolm\\Main"));
  // Store b sees a's write with no reopen, so neither store may cache values.
  EXPECT_EQ(b.ReadSetting("1", "\\SOFTWARE\\Tolm\\Main"), "0");
}

TEST(SettingsStore, TwoProcessesWritingAtOnceLoseNothing) {
  test::ScratchDir dir;
  const auto file = dir / "settings.db";
  constexpr int kWrites = 200;
  // Each process writes 200 names under its own section; any write that failed or was lost shows
  // up as an empty read below.
  const auto writer = [&](const char* key) {
    SettingsStore store(file);
    for (int i = 0; i < kWrites; ++i) {
      if (!store.WriteSetting(std::to_string(i), key, key)) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves with _exit so that it runs no test teardown of the parent's.
  if (child == 0) _exit(writer("child") ? 0 : 1);
  const bool parentOk = writer("parent");
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(parentOk);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SettingsStore check(file);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(check.ReadSetting(std::to_string(i), "parent"), "parent");
    EXPECT_EQ(check.ReadSetting(std::to_string(i), "child"), "child");
  }
}

TEST(SettingsStore, UnopenableFileReadsEmptyAndRefusesWrites) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "a-folder");
  // A folder as the file: writes return false and reads give empty.
  SettingsStore store(dir / "a-folder");  // a folder, not a database
  EXPECT_FALSE(store.WriteSetting("1", "1", "\\k"));
  EXPECT_EQ(store.ReadSetting("1", "\\k"), "");
}

}  // namespace
}  // namespace sarvex
