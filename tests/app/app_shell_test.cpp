// The shell's file and settings chores: the data folder's "Temp", the run's
// private folder, the icon file, the toolbar button values, the error guard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "common/app_paths.h"
#include "common/error_guard.h"
#include "common/settings_store.h"
#include "common/tab_choice.h"
#include "desktop/icon_file.h"
#include "desktop/toolbar_button.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

namespace fs = std::filesystem;

// Only the folder named exactly "Temp" goes, together with its nested content; a file whose name
// merely begins with Temp stays.
TEST(DataTempFolderTest, DeletesTempWithContentAndNothingElse) {
  test::ScratchDir dir;
  fs::create_directories(dir / "Temp" / "deep");
  ASSERT_TRUE(WriteFileAtomic(dir / "Temp" / "deep" / "x.txt", "x"));
  ASSERT_TRUE(WriteFileAtomic(dir / "KeyWord.txt", "k\r\n"));
  ASSERT_TRUE(WriteFileAtomic(dir / "Temp.txt", "keep"));
  EXPECT_TRUE(DeleteDataTempFolder(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "Temp"));
  EXPECT_TRUE(fs::exists(dir / "KeyWord.txt"));
  EXPECT_TRUE(fs::exists(dir / "Temp.txt"));
  // A second call with nothing to delete still reports success; an empty data path reports
  // failure.
  EXPECT_TRUE(DeleteDataTempFolder(dir.path()));  // already gone: no error
  EXPECT_FALSE(DeleteDataTempFolder(""));
}

TEST(PrivateRunFolderTest, OwnerOnlyAndRemovedWithTheObject) {
  fs::path made;
  {
    PrivateRunFolder folder;
    made = folder.Path();
    ASSERT_TRUE(fs::is_directory(made));
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    // The mask keeps just the permission bits; 0700 is read, write and execute for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(WriteFileAtomic(made / "1.tmp", "page"));
    // Two folders alive at once get different paths.
    PrivateRunFolder other;
    EXPECT_NE(other.Path(), made);
  }
  // Leaving the scope removes the folder together with the file written into it.
  EXPECT_FALSE(fs::exists(made));
}

TEST(IconFileTest, WrapsThePngInAnIconDirectory) {
  // A PNG signature and IHDR of a 48 x 256 image; the rest need not be valid.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\x01\0\x08\x06\0\0\0", 29);
  png += "pixels";
  const std::string ico = IcoFromPng(png);
  // The PNG is copied unchanged after a 22-byte header, so the size is 22 more than the input.
  ASSERT_EQ(ico.size(), 22 + png.size());
  EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(ico[6], 48);
  EXPECT_EQ(ico[7], 0);                                        // 256 is written as 0
  EXPECT_EQ(ico.substr(14, 4), std::string("\x23\0\0\0", 4));  // image size 35
  EXPECT_EQ(ico.substr(18, 4), std::string("\x16\0\0\0", 4));  // image at byte 22
  EXPECT_EQ(ico.substr(22), png);
  // Input without a PNG signature gives an empty result.
  EXPECT_EQ(IcoFromPng("GIF89a"), "");

  test::ScratchDir dir;
  EXPECT_TRUE(WriteIconFile(dir / kIconFileName, png));
  EXPECT_FALSE(WriteIconFile(dir / "bad.ico", "not an image"));
  // A failed write leaves no file behind.
  EXPECT_FALSE(fs::exists(dir / "bad.ico"));
}

TEST(ToolbarButtonTest, WritesTheSixValuesUnderTheButtonKey) {
  test::ScratchDir dir;
  SettingsStore store(dir / "settings.db");
  // Every value is read back from the same store under the key built from kToolbarButtonId.
  ASSERT_TRUE(RegisterToolbarButton(store, "Sarvex", "/d/Tolm.ico", "/bin/sarvex"));
  const std::string key =
      "software\\microsoft\\internet explorer\\extensions\\" + std::string(kToolbarButtonId);
  EXPECT_EQ(store.ReadSetting("ButtonText", key), "Sarvex");
  EXPECT_EQ(store.ReadSetting("CLSID", key), "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
  EXPECT_EQ(store.ReadSetting("DEFAULT VISIBLE", key), "YES");
  EXPECT_EQ(store.ReadSetting("EXEC", key), "/bin/sarvex");
  EXPECT_EQ(store.ReadSetting("ICON", key), "/d/Tolm.ico");
  EXPECT_EQ(store.ReadSetting("HOTICON", key), "/d/Tolm.ico");
}

TEST(ErrorGuardTest, DiscardsTheErrorAndSaysSo) {
  int after = 0;
  // Guarded returns false for any thrown type, not only standard exceptions, and true when the
  // callable returns normally.
  EXPECT_FALSE(Guarded("test", [] { throw std::runtime_error("boom"); }));
  EXPECT_FALSE(Guarded("test", [] { throw 42; }));
  EXPECT_TRUE(Guarded("test", [&] { ++after; }));
  EXPECT_EQ(after, 1);
}

TEST(PageShownAfterHidingTest, NearestLowerVisibleElseHigher) {
  // Hiding page 2 of {on, off, on, on} skips the off page 1 and picks page 0. The page being
  // hidden is marked visible here yet is never chosen.
  EXPECT_EQ(PageShownAfterHiding({true, false, true, true}, 2), 0);
  EXPECT_EQ(PageShownAfterHiding({false, true, true, false}, 2), 1);
  // Hiding page 1 with page 0 hidden finds no lower page, so the next visible higher one, page 3,
  // is shown.
  EXPECT_EQ(PageShownAfterHiding({false, true, false, true}, 1), 3);
  // Hiding the only page leaves nothing to show, given as -1.
  EXPECT_EQ(PageShownAfterHiding({true}, 0), -1);
}

}  // namespace
}  // namespace sarvex
