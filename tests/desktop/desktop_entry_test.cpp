// The autostart entry and the desktop shortcut: what they hold, where they go,
// and executables with awkward paths.
#include "desktop/desktop_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "common/line_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/scoped_env.h"

namespace sarvex::test {
namespace {

// A failed read fails the test with the path but still returns, so the caller's find checks then
// run on whatever the string holds.
std::string Read(const std::filesystem::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

TEST(DesktopEntryTest, ExecQuotesThePathAndEscapesWhatQuotingAndFieldCodesTake) {
  // The expected values are raw strings, so their backslashes are literal. A $, backquote, double
  // quote or backslash gets one backslash for the quoting, which the desktop-entry string escape
  // then doubles; a % is doubled so it is not read as a field code.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/sarvex/bin/sarvex", R"("/opt/sarvex/bin/sarvex")"},
      {"/home/a b/sarvex", R"("/home/a b/sarvex")"},
      {"/x/100%/s", R"("/x/100%%/s")"},
      {"/x/$HOME/`id`/\"q\"", R"("/x/\\$HOME/\\`id\\`/\\"q\\"")"},
      // A backslash: one for the quoting, doubled by the string escape.
      {"/x/a\\b", R"("/x/a\\\\b")"},
      {"/x/程序/sarvex", "\"/x/程序/sarvex\""},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(DesktopExecArgument(path), exec) << path;
}

TEST(DesktopEntryTest, EntryStartsTheProgramByItsPath) {
  // The third argument adds the autostart key. The shortcut built below with false and an empty
  // icon path has neither that key nor an Icon line.
  const auto text = DesktopEntryText("/opt/s x/sarvex", "/data/sarvex.png", true);
  ASSERT_TRUE(text);
  // rfind from position 0 is a starts-with check: the group header must be the very first line.
  EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text->find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text->find("\nName=Sarvex\n"), std::string::npos);
  // Searching with the surrounding newlines makes each check match a whole line rather than part
  // of one.
  EXPECT_NE(text->find("\nExec=\"/opt/s x/sarvex\"\n"), std::string::npos);
  EXPECT_NE(text->find("\nIcon=/data/sarvex.png\n"), std::string::npos);
  EXPECT_NE(text->find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);
  const auto shortcut = DesktopEntryText("/opt/sarvex", "", false);
  ASSERT_TRUE(shortcut);
  EXPECT_EQ(shortcut->find("Autostart"), std::string::npos);
  EXPECT_EQ(shortcut->find("Icon="), std::string::npos);
}

TEST(DesktopEntryTest, PathWithALineBreakCannotMakeAnEntry) {
  // It would add lines of its own to the entry.
  EXPECT_FALSE(DesktopEntryText("/x\nExec=/bin/evil", "", true));
  // A line break in the icon path is refused too, not only in the executable path.
  EXPECT_FALSE(DesktopEntryText("/x/sarvex", "/i\n.png", false));
  ScratchDir dir;
  EXPECT_FALSE(WriteAutostartEntry(dir.path(), "/x\n/sarvex", ""));
  // A refused write leaves no entry file behind.
  EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath(dir.path())));
}

TEST(DesktopEntryTest, AutostartEntryIsWrittenOverAndRemoved) {
  ScratchDir dir;
  const auto entry = dir / "autostart" / "sarvex.desktop";
  // The entry lives at autostart/sarvex.desktop under the given config folder.
  EXPECT_EQ(AutostartEntryPath(dir.path()), entry);
  ASSERT_TRUE(WriteAutostartEntry(dir.path(), "/old/sarvex", ""));
  ASSERT_TRUE(WriteAutostartEntry(dir.path(), "/new/sarvex", ""));
  EXPECT_NE(Read(entry).find("Exec=\"/new/sarvex\""), std::string::npos);
  // The second write replaces the file, so no trace of the old path remains.
  EXPECT_EQ(Read(entry).find("/old/"), std::string::npos);
  ASSERT_TRUE(RemoveAutostartEntry(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_TRUE(RemoveAutostartEntry(dir.path()));  // already gone: no error
}

TEST(DesktopEntryTest, ShortcutIsMarkedExecutableAndRewrittenIdentically) {
  ScratchDir dir;
  ASSERT_TRUE(WriteDesktopShortcut(dir.path(), "/opt/sarvex", "/i.png"));
  const std::string first = Read(dir / "Sarvex.desktop");
  ASSERT_TRUE(WriteDesktopShortcut(dir.path(), "/opt/sarvex", "/i.png"));
  // Writing the same shortcut twice gives byte-identical text.
  EXPECT_EQ(Read(dir / "Sarvex.desktop"), first);
  struct stat st {};
  ASSERT_EQ(stat((dir / "Sarvex.desktop").c_str(), &st), 0);
  // The user execute bit must be set on the shortcut file.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  // A desktop folder that does not exist is not created, and the write fails.
  EXPECT_FALSE(WriteDesktopShortcut(dir / "missing", "/opt/sarvex", ""));
}

TEST(DesktopEntryTest, ConfigFolderFollowsXdgConfigHomeElseHome) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/scratch/cfg");
    ScopedEnv home("HOME", "/scratch/home");
    // An absolute XDG_CONFIG_HOME wins over HOME.
    EXPECT_EQ(XdgConfigHome(), "/scratch/cfg");
  }
  {
    // A relative XDG_CONFIG_HOME is to be ignored.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnv home("HOME", "/scratch/home");
    // With it relative, the folder falls back to HOME with .config appended.
    EXPECT_EQ(XdgConfigHome(), "/scratch/home/.config");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // With neither variable set the folder is empty, and writing an entry into it fails.
    EXPECT_TRUE(XdgConfigHome().empty());
    EXPECT_FALSE(WriteAutostartEntry(XdgConfigHome(), "/opt/sarvex", ""));
  }
}

}  // namespace
}  // namespace sarvex::test
