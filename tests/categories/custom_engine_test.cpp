// The user-defined engines' slots: defaults, what the show step reads, what the
// save step writes, and the address built from a slot.
#include "categories/custom_engine.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/settings_store.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

// Each test gets its own scratch directory and a new settings file inside it, so every read starts
// from an empty store.
class CustomEngineTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  SettingsStore store{dir / "settings.db"};
};

// With nothing stored, each slot n is named "自定义" followed by n, uses the default prefix, and has
// UTF-8 off.
TEST_F(CustomEngineTest, EmptyStoreGivesTheDefaults) {
  for (int n = 1; n <= kCustomEngineCount; ++n) {
    const CustomEngine e = ReadCustomEngine(store, n);
    EXPECT_EQ(e.name, Gbk("自定义") + std::to_string(n));
    EXPECT_EQ(e.prefix, DefaultCustomEnginePrefix());
    EXPECT_FALSE(e.utf8);
  }
  EXPECT_EQ(DefaultCustomEnginePrefix(),
            "http://search.cn.yahoo.com/click/search.htm?fw=union&m=3860271&p=1006&name=");
}

TEST_F(CustomEngineTest, SavedSlotIsReadBackUnderItsOwnKeyDespiteTheOtherSpelling) {
  // Slot 2 is kept under the key path ending in "\s2" below MY. The site switch named "2" sits
  // directly under MY, and it stays empty after the save.
  ASSERT_TRUE(SaveCustomEngine(store, 2, {Gbk("我的"), "http://x.test/?q=", true}));
  // Saved as "name"/"URL"/"Code", read as "Name"/"Url"/"Code": one value each.
  EXPECT_EQ(store.ReadSetting("Name", "\\SOFTWARE\\Tolm\\MY\\s2"), Gbk("我的"));
  EXPECT_EQ(store.ReadSetting("Url", "\\SOFTWARE\\Tolm\\MY\\s2"), "http://x.test/?q=");
  EXPECT_EQ(store.ReadSetting("Code", "\\SOFTWARE\\Tolm\\MY\\s2"), "1");
  const CustomEngine e = ReadCustomEngine(store, 2);
  EXPECT_EQ(e.name, Gbk("我的"));
  EXPECT_TRUE(e.utf8);
  // The other slots and the site switches beside them are untouched.
  EXPECT_EQ(ReadCustomEngine(store, 1).name, Gbk("自定义1"));
  EXPECT_EQ(store.ReadSetting("2", "\\SOFTWARE\\Tolm\\MY"), "");
}

TEST_F(CustomEngineTest, EmptySavedNameAndPrefixShowTheDefaultsAgain) {
  // An empty name and prefix are saved as given, and UTF-8 off is stored as "0". When the slot is
  // read back, the empty values fall back to the defaults.
  ASSERT_TRUE(SaveCustomEngine(store, 5, {"", "", false}));
  EXPECT_EQ(store.ReadSetting("Code", CustomEngineKey(5)), "0");
  const CustomEngine e = ReadCustomEngine(store, 5);
  EXPECT_EQ(e.name, Gbk("自定义5"));
  EXPECT_EQ(e.prefix, DefaultCustomEnginePrefix());
}

TEST_F(CustomEngineTest, OnlyACodeOfExactlyOneSwitchesUtf8On) {
  // Only the exact text "1" turns UTF-8 on: "01", " 1", a word or empty text all read as off. This
  // is the reverse of the site switches, where only "0" is off.
  const std::pair<const char*, bool> cases[] = {{"1", true},   {"0", false},  {"yes", false},
                                                {"01", false}, {" 1", false}, {"", false}};
  for (const auto& [code, on] : cases) {
    store.WriteSetting("Code", code, CustomEngineKey(3));
    EXPECT_EQ(ReadCustomEngine(store, 3).utf8, on) << code;
  }
}

// The keyword is always appended straight after the prefix. Without UTF-8 its GBK bytes go in raw.
// With UTF-8 it is percent-escaped and a space becomes "+", so 中文 gives %E4%B8%AD%E6%96%87 and
// "mp3 x" gives "mp3+x".
TEST(CustomEngineAddressTest, KeywordIsGluedToThePrefixRawOrUtf8Escaped) {
  const std::string keyword = Gbk("中文");
  EXPECT_EQ(CustomEngineAddress({"n", "http://a.test/s?w=", false}, keyword),
            "http://a.test/s?w=" + keyword);
  EXPECT_EQ(CustomEngineAddress({"n", "http://a.test/s?w=", true}, keyword),
            "http://a.test/s?w=%E4%B8%AD%E6%96%87");
  // No parameter name at the end: glued all the same.
  EXPECT_EQ(CustomEngineAddress({"n", "http://a.test/path", false}, "mp3 x"),
            "http://a.test/pathmp3 x");
  EXPECT_EQ(CustomEngineAddress({"n", "http://a.test/path", true}, "mp3 x"),
            "http://a.test/pathmp3+x");
}

}  // namespace
}  // namespace sarvex::test
