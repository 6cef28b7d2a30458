#include "common/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/immutable_file.h"

namespace sarvex {
namespace {

TEST(SettingsStore, MissingKeyOrValueReadsEmpty) {
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  EXPECT_EQ(store.ReadSetting("1", "\\SOFTWARE\\Tolm\\Main"), "");
  ASSERT_TRUE(store.WriteSetting("1", "1", "\\SOFTWARE\\Tolm\\Main"));
  EXPECT_EQ(store.ReadSetting("2", "\\SOFTWARE\\Tolm\\Main"), "");
  EXPECT_EQ(store.ReadSetting("1", "\\SOFTWARE\\Tolm\\Other"), "");
}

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
  const std::string value = Gbk("百度 http://a/?q=%D3&x") + std::string("\0\xFF", 2);
  ASSERT_TRUE(store.WriteSetting("Url", value, "\\SOFTWARE\\Tolm\\MY\\s1"));
  EXPECT_EQ(store.ReadSetting("URL", "\\SOFTWARE\\Tolm\\MY\\s1"), value);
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
  EXPECT_EQ(b.ReadSetting("1", "\\SOFTWARE\\Tolm\\Main"), "0");
}

TEST(SettingsStore, TwoProcessesWritingAtOnceLoseNothing) {
  test::ScratchDir dir;
  const auto file = dir / "settings.db";
  constexpr int kWrites = 200;
  const auto writer = [&](const char* key) {
    SettingsStore store(file);
    for (int i = 0; i < kWrites; ++i) {
      if (!store.WriteSetting(std::to_string(i), key, key)) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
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

// A store whose file cannot be opened or written keeps what is written in memory
// and says so once, naming the file and the reason.
TEST(SettingsStore, AStoreThatCannotBeWrittenKeepsValuesAndReportsOnce) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir / "a-folder");
  ASSERT_TRUE(WriteFileAtomic(dir / "a-file", "x"));
  ASSERT_TRUE(WriteFileAtomic(dir / "corrupt.db", std::string(4096, 'z')));
  std::filesystem::copy_file(test::FixturePath("settings_damaged_index.db"), dir / "damaged.db");
  const std::vector<std::filesystem::path> files = {
      dir / "a-folder",                // a folder, not a database
      dir / "a-file" / "settings.db",  // its folder cannot be made
      dir / "corrupt.db",              // not a database
      dir / "damaged.db",              // reads without an error, one value for another
  };
  for (const auto& file : files) {
    SettingsStore store(file);
    std::vector<std::string> reasons;
    store.SetFailureHandler([&](const std::string& reason) { reasons.push_back(reason); });
    EXPECT_EQ(store.ReadSetting("1", "\\k"), "") << file;
    EXPECT_FALSE(store.WriteSetting("1", "on", "\\k")) << file;
    EXPECT_FALSE(store.WriteSetting("2", "off", "\\K")) << file;
    EXPECT_EQ(store.ReadSetting("1", "K"), "on") << file;
    EXPECT_EQ(store.ReadSetting("2", "\\k"), "off") << file;
    ASSERT_EQ(reasons.size(), 1u) << file;
    EXPECT_EQ(reasons[0].rfind(file.string() + ": ", 0), 0u) << reasons[0];
    EXPECT_GT(reasons[0].size(), file.string().size() + 2) << reasons[0];
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "corrupt.db", bytes));
  EXPECT_EQ(bytes, std::string(4096, 'z'));
}

// Another program holding the write lock makes a write give up (after about a
// second, not ten, and the writes after it at once); the values stay in memory
// and go to the file with the next write once the lock is free.
TEST(SettingsStore, AWriteLockHeldElsewhereKeepsTheValueForTheNextWrite) {
  test::ScratchDir dir;
  const auto file = dir / "settings.db";
  SettingsStore store(file);
  int reports = 0;
  store.SetFailureHandler([&](const std::string&) { ++reports; });
  ASSERT_TRUE(store.WriteSetting("0", "first", "\\k"));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store.WriteSetting("1", "held", "\\k"));
  EXPECT_FALSE(store.WriteSetting("3", "held too", "\\k"));  // tried without waiting again
  EXPECT_EQ(store.ReadSetting("1", "\\k"), "held");
  EXPECT_EQ(store.ReadSetting("3", "\\k"), "held too");
  EXPECT_EQ(reports, 1);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  ASSERT_TRUE(store.WriteSetting("2", "free", "\\k"));
  SettingsStore check(file);
  EXPECT_EQ(check.ReadSetting("0", "\\k"), "first");
  EXPECT_EQ(check.ReadSetting("1", "\\k"), "held");
  EXPECT_EQ(check.ReadSetting("2", "\\k"), "free");
  EXPECT_EQ(check.ReadSetting("3", "\\k"), "held too");
  EXPECT_EQ(reports, 1);
}

// A file deleted while the store has it open, or made immutable: the failure is
// told once, in words, the values are kept, and they reach the file once it
// can take them (a deleted file is made anew).
TEST(SettingsStore, AFileDeletedOrMadeImmutableWhileInUseIsReportedOnce) {
  test::ScratchDir dir;
  const auto file = dir / "settings.db";
  {
    SettingsStore store(file);
    std::vector<std::string> reasons;
    store.SetFailureHandler([&](const std::string& reason) { reasons.push_back(reason); });
    ASSERT_TRUE(store.WriteSetting("1", "one", "\\k"));
    std::filesystem::remove(file);
    EXPECT_FALSE(store.WriteSetting("2", "two", "\\k"));
    EXPECT_EQ(store.ReadSetting("2", "\\k"), "two");
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], file.string() +
                              ": 文件在程序运行时被删除或移走 (database file deleted or moved "
                              "while open)");
    EXPECT_TRUE(store.WriteSetting("3", "three", "\\k"));
    EXPECT_EQ(reasons.size(), 1u);
  }
  SettingsStore again(file);
  EXPECT_EQ(again.ReadSetting("2", "\\k"), "two");
  EXPECT_EQ(again.ReadSetting("3", "\\k"), "three");

  SettingsStore store(file);
  std::vector<std::string> reasons;
  store.SetFailureHandler([&](const std::string& reason) { reasons.push_back(reason); });
  ASSERT_TRUE(store.WriteSetting("4", "four", "\\k"));
  {
    const test::ImmutableFile immutable(file);
    if (!immutable.Made())
      GTEST_SKIP() << "skipped the immutable file: chattr +i does not work here";
    EXPECT_FALSE(store.WriteSetting("5", "five", "\\k"));
    EXPECT_FALSE(store.WriteSetting("6", "six", "\\k"));
    EXPECT_EQ(store.ReadSetting("5", "\\k"), "five");
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].rfind(file.string() + ": ", 0), 0u) << reasons[0];
    // Chinese words, SQLite's reason in parentheses.
    EXPECT_NE(reasons[0].find(" ("), std::string::npos) << reasons[0];
    EXPECT_EQ(static_cast<unsigned char>(reasons[0][file.string().size() + 2]) & 0x80, 0x80)
        << reasons[0];
  }
  EXPECT_TRUE(store.WriteSetting("7", "seven", "\\k"));
  SettingsStore check(file);
  for (const auto& [name, value] :
       {std::pair{"4", "four"}, {"5", "five"}, {"6", "six"}, {"7", "seven"}}) {
    EXPECT_EQ(check.ReadSetting(name, "\\k"), value) << name;
  }
  EXPECT_EQ(reasons.size(), 1u);
}

// SQLite maps a WAL file's shared memory ("-shm") into the program; once that
// file cannot be written, the next write through the mapping ends the program
// with SIGBUS. The store keeps no such file: neither a file an earlier version
// left in WAL mode nor one made immutable while the store runs stops it or
// ends the program. Runs where chattr +i works (root on a filesystem that
// keeps the flag) and is skipped elsewhere.
TEST(SettingsStore, AnImmutableSharedMemoryFileEndsNothing) {
  test::ScratchDir dir;
  const auto file = dir / "settings.db";
  const std::filesystem::path shm = file.string() + "-shm";
  {
    // As an earlier version left it: in WAL mode, with a value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE setting (key_path TEXT NOT NULL, name TEXT NOT NULL,"
                           " value BLOB NOT NULL, PRIMARY KEY (key_path, name));"
                           "INSERT INTO setting VALUES ('k', '0', 'before')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  {
    const test::ImmutableFile immutable(shm, 32768);
    if (!immutable.Made()) GTEST_SKIP() << "skipped: chattr +i does not work here";
    const test::ChildEnd end = test::RunInChild([&] {
      SettingsStore store(file);
      int reports = 0;
      store.SetFailureHandler([&](const std::string&) { ++reports; });
      if (store.ReadSetting("0", "\\k") != "before") return 1;
      if (!store.WriteSetting("1", "on", "\\k")) return 2;
      if (SettingsStore(file).ReadSetting("1", "\\k") != "on") return 3;
      return reports == 0 ? 0 : 4;
    });
    EXPECT_EQ(end.signal, 0) << end.Describe();
    EXPECT_EQ(end.exitCode, 0) << end.Describe();
  }
  std::filesystem::remove(shm);

  // The steps: a setting written, the shared-memory file made
  // immutable, another setting written.
  const test::ChildEnd end = test::RunInChild([&] {
    SettingsStore store(file);
    int reports = 0;
    store.SetFailureHandler([&](const std::string&) { ++reports; });
    if (!store.WriteSetting("2", "on", "\\k")) return 1;
    const test::ImmutableFile immutable(shm, 32768);
    if (!immutable.Made()) return 2;
    if (!store.WriteSetting("3", "on", "\\k")) return 3;
    if (store.ReadSetting("0", "\\k") != "before") return 4;
    if (SettingsStore(file).ReadSetting("3", "\\k") != "on") return 5;
    return reports == 0 ? 0 : 6;
  });
  test::ImmutableFile::Release(shm);
  EXPECT_EQ(end.signal, 0) << end.Describe();
  EXPECT_EQ(end.exitCode, 0) << end.Describe();
  EXPECT_EQ(SettingsStore(file).ReadSetting("1", "\\k"), "on");
}

}  // namespace
}  // namespace sarvex
