// The program on the desktop: the auto-start box with its stored value and its
// autostart entry, the desktop shortcut written at every start, and the tray
// icon with its menu.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/settings_store.h"
#include "desktop/desktop_entry.h"
#include "desktop/ui/desktop_integration.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/scoped_env.h"
#include "tests/support/irregular_files.h"

namespace sarvex::test {
namespace {

namespace fs = std::filesystem;

// Points an environment variable at a test folder for the life of the object.
std::string FileText(const fs::path& path) {
  // A failed read fails the test with the path but still returns the string as ReadWholeFile left
  // it, so later checks report their own mismatch.
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// Each test gets a harness whose scratch folder also holds HOME and XDG_CONFIG_HOME, so every
// autostart entry lands under config-home there.
class DesktopIntegrationTest : public ::testing::Test {
 protected:
  DesktopIntegrationTest()
      : home_("HOME", (h.dir / "home").string()),
        config_("XDG_CONFIG_HOME", (h.dir / "config-home").string()) {}

  // Builds the window from the harness's setup, letting a test adjust the setup first, then shows
  // it and processes pending events before the test inspects it.
  MainWindow& Open(std::function<void(MainWindowSetup&)> adjust = {}) {
    MainWindowSetup setup = h.Setup();
    if (adjust) adjust(setup);
    h.window = std::make_unique<MainWindow>(std::move(setup));
    h.window->show();
    QApplication::processEvents();
    return *h.window;
  }
  // Reads the auto-run value from the CloseComputer section; after unticking it reads as an empty
  // string.
  std::string AutoRunValue() {
    return h.window->Settings().ReadSetting("CloseComputer", kAutoRunKey);
  }
  // Matches AutostartEntryPath under the config folder the fixture sets.
  fs::path Entry() const { return h.dir / "config-home" / "autostart" / "sarvex.desktop"; }

  // h is declared before the two ScopedEnv members, so it is built first and h.dir is ready when
  // their initialisers read it.
  MainWindowHarness h;
  ScopedEnv home_;
  ScopedEnv config_;
};

TEST_F(DesktopIntegrationTest, TickingAutoRunStoresThePathAndWritesTheEntryUntickingUndoesBoth) {
  Open();
  auto* box = h.Find<QCheckBox>("cbAutoRun");
  // A fresh harness starts with the box off and no entry.
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(fs::exists(Entry()));
  // One click stores the harness's executable path and writes the entry; the second click empties
  // the value and deletes the entry.
  box->click();
  EXPECT_EQ(AutoRunValue(), "/opt/sarvex/bin/sarvex");
  ASSERT_TRUE(fs::exists(Entry()));
  EXPECT_NE(FileText(Entry()).find("Exec=\"/opt/sarvex/bin/sarvex\"\n"), std::string::npos);
  box->click();
  EXPECT_EQ(AutoRunValue(), "");
  EXPECT_FALSE(fs::exists(Entry()));
  // The value stays, empty.
  EXPECT_TRUE(fs::exists(h.Paths().settingsFile));
}

// An entry that cannot be written (its folder taken by a file, a full disk)
// leaves the box unticked and nothing stored, and the user is told why.
TEST_F(DesktopIntegrationTest, AnEntryThatCannotBeWrittenUnticksTheBoxAndSaysWhy) {
  Open();
  auto* box = h.Find<QCheckBox>("cbAutoRun");
  fs::create_directories(h.dir / "config-home");
  // A plain file where the autostart folder should be makes the entry write fail.
  ASSERT_TRUE(WriteFileAtomic(h.dir / "config-home" / "autostart", "a file, not a folder"));
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(AutoRunValue(), "");
  ASSERT_EQ(h.messages.informed.size(), 1u);
  EXPECT_EQ(h.messages.informedIcons[0], MessageIcon::kWarning);
  // The warning is checked in GBK: it must start with the fixed prefix and name the path that
  // could not be written, and it is printed as UTF-8 on failure.
  EXPECT_EQ(h.messages.informed[0].rfind(Gbk("开机后自动启动无法设置: "), 0), 0u)
      << GbkToUtf8(h.messages.informed[0]);
  EXPECT_NE(h.messages.informed[0].find((h.dir / "config-home" / "autostart").string()),
            std::string::npos)
      << GbkToUtf8(h.messages.informed[0]);

  // A 64 KiB tmpfs filled up makes the write fail for lack of space; the message must carry the
  // system's text for ENOSPC.
  SmallTmpfs disk(64 * 1024);
  // Without root only this second half is skipped, since the first half has already run.
  if (!disk.Mounted()) GTEST_SKIP() << "the full-disk case needs root to mount a tmpfs";
  const ScopedEnv fullConfig("XDG_CONFIG_HOME", disk.path().string());
  fs::create_directories(disk / "autostart");
  disk.Fill();
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(AutoRunValue(), "");
  // A second failure adds exactly one more message.
  ASSERT_EQ(h.messages.informed.size(), 2u);
  EXPECT_NE(GbkToUtf8(h.messages.informed[1]).find(std::strerror(ENOSPC)), std::string::npos)
      << GbkToUtf8(h.messages.informed[1]);
}

TEST_F(DesktopIntegrationTest, ShowStepRestoresTheBoxAndAMovedProgramsEntryFollowsIt) {
  {
    // The value is stored with an old path before the window opens, and the braces end this
    // store's life first.
    SettingsStore store(h.Paths().settingsFile);
    fs::create_directories(h.Paths().settingsFile.parent_path());
    ASSERT_TRUE(store.WriteSetting("CloseComputer", "/old/place/sarvex", kAutoRunKey));
  }
  // A non-empty stored value ticks the box on show, and both the value and the entry are rewritten
  // with the current executable path, here one containing a space.
  Open([](MainWindowSetup& s) { s.executablePath = "/new place/sarvex"; });
  EXPECT_TRUE(h.Find<QCheckBox>("cbAutoRun")->isChecked());
  EXPECT_EQ(AutoRunValue(), "/new place/sarvex");
  EXPECT_NE(FileText(Entry()).find("Exec=\"/new place/sarvex\""), std::string::npos);
}

TEST_F(DesktopIntegrationTest, EmptyStoredValueLeavesTheBoxOffAndWritesNoEntry) {
  Open();
  EXPECT_FALSE(h.Find<QCheckBox>("cbAutoRun")->isChecked());
  // With an empty stored value not even the autostart folder is made.
  EXPECT_FALSE(fs::exists(h.dir / "config-home" / "autostart"));
}

TEST_F(DesktopIntegrationTest, EveryStartWritesTheDesktopShortcutWithTheProgramsIcon) {
  const fs::path desktop = h.dir / "Desktop";
  fs::create_directories(desktop);
  Open([&](MainWindowSetup& s) { s.desktopFolder = desktop; });
  const std::string first = FileText(desktop / "Sarvex.desktop");
  // Exec points at the executable and Icon at sarvex.png in the data folder, which must exist
  // after start.
  EXPECT_NE(first.find("Exec=\"/opt/sarvex/bin/sarvex\""), std::string::npos);
  const fs::path icon = h.Paths().dataFolder / "sarvex.png";
  EXPECT_NE(first.find("Icon=" + icon.string() + "\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(icon));
  h.window.reset();
  // The window is destroyed and the shortcut removed, so the second start must write it afresh,
  // byte for byte the same.
  fs::remove(desktop / "Sarvex.desktop");
  Open([&](MainWindowSetup& s) { s.desktopFolder = desktop; });
  EXPECT_EQ(FileText(desktop / "Sarvex.desktop"), first);
}

TEST_F(DesktopIntegrationTest, MissingDesktopFolderIsSkippedSilently) {
  MainWindow& w = Open([&](MainWindowSetup& s) { s.desktopFolder = h.dir / "no-desktop"; });
  // A missing desktop folder is not created, and the window still shows.
  EXPECT_FALSE(fs::exists(h.dir / "no-desktop"));
  EXPECT_TRUE(w.isVisible());
}

TEST_F(DesktopIntegrationTest, NoTrayIconWithoutATray) {
  Open();
  EXPECT_EQ(h.window->Desktop().TrayIcon(), nullptr);
  // Without s.trayIcon no QSystemTrayIcon child exists at all.
  EXPECT_EQ(h.window->findChild<QSystemTrayIcon*>(), nullptr);
}

TEST_F(DesktopIntegrationTest, TrayIconHidesTheMinimisedWindowAndBringsItBack) {
  MainWindow& w = Open([](MainWindowSetup& s) { s.trayIcon = true; });
  QSystemTrayIcon* tray = w.Desktop().TrayIcon();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->objectName(), "TrayIcon1");
  EXPECT_EQ(tray->toolTip(), "Tolm");
  QMenu* menu = tray->contextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "PopupMenu1");
  // The tray menu holds exactly one action, the close entry.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->objectName(), "N1");
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("关闭"));

  w.setWindowState(Qt::WindowMinimized);
  // Hiding after minimising happens later, so the test waits up to two seconds. It then emits the
  // signal a double click would, and the window must come back visible and not minimised.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
  emit tray->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.isMinimized());
}

TEST(DesktopTrayTest, CloseEndsAtOnceWithoutTheWindowsCloseStep) {
  MainWindowHarness h;
  int quits = 0;
  QWidget window;
  QCheckBox box;
  SettingsStore settings(h.dir / "s.db");
  DesktopIntegrationSetup setup;
  setup.settings = &settings;
  setup.trayAvailable = true;
  setup.quit = [&] { ++quits; };
  // DesktopIntegration is built directly over a bare widget, box and store. Triggering the menu's
  // first action must call setup.quit exactly once.
  DesktopIntegration desktop(&window, &box, setup);
  desktop.TrayMenu()->actions()[0]->trigger();
  EXPECT_EQ(quits, 1);
}

TEST(DesktopTrayTest, TrayCloseLeavesTheKeywordFilesAsTheyWere) {
  MainWindowHarness h;
  fs::create_directories(h.Paths().dataFolder);
  // KeyWord.txt starts with the single line old.
  ASSERT_TRUE(WriteLineFile(h.DataFile("KeyWord.txt"), {"old"}));
  MainWindowSetup setup = h.Setup();
  setup.trayIcon = true;
  h.window = std::make_unique<MainWindow>(std::move(setup));
  h.window->show();
  h.Find<QComboBox>("theKey")->setEditText("new");
  // A search with the new keyword runs before quitting from the tray.
  h.window->RunSearch(false);
  h.window->Desktop().QuitFromTray();  // leaves the event loop; no close step
  h.window.reset();
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLineFile(h.DataFile("KeyWord.txt"), lines));
  // The file still holds only old, so quitting from the tray did not save the new keyword.
  EXPECT_EQ(lines, std::vector<std::string>{"old"});
}

}  // namespace
}  // namespace sarvex::test
