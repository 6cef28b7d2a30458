/*
 * Checks how per-row engine choices are kept. ChooseEngine writes a choice to the settings store
 * under the row number as a key. ApplyStoredEngineChoices reads those choices back onto a fresh
 * default table. Choosing a row's own default engine stores an empty value, and stored names that
 * match no engine leave the row as it was.
 */
#include "search/engine_choice.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

// Each test builds its settings store in a scratch directory of its own.
class EngineChoiceTest : public testing::Test {
 protected:
  test::ScratchDir dir;
  SettingsStore settings{dir.path() / "settings.db"};
};

TEST_F(EngineChoiceTest, AChoiceSurvivesARestartAndTheDefaultIsStoredAsNone) {
  SearchEngineTable table = SearchEngineTable::Default();
  ASSERT_TRUE(ChooseEngine(table, settings, 1, EngineId::So360));
  ASSERT_TRUE(ChooseEngine(table, settings, 11, EngineId::ChinaSo));
  ASSERT_TRUE(ChooseEngine(table, settings, 5, EngineId::Toutiao));
  ASSERT_TRUE(ChooseEngine(table, settings, 5, EngineId::Zhongsou));  // back to its own
  EXPECT_EQ(settings.ReadSetting("1", kEngineChoiceKey), "360");
  // Row 5 was chosen twice, and the second choice was its default engine, so its stored value
  // became empty instead of the name "toutiao".
  EXPECT_EQ(settings.ReadSetting("5", kEngineChoiceKey), "");

  // A second default table stands for the restart; only the settings store carries the choices
  // over, and row 2, never chosen, keeps Baidu.
  SearchEngineTable restarted = SearchEngineTable::Default();
  ApplyStoredEngineChoices(restarted, settings);
  EXPECT_EQ(restarted.EngineAt(1)->id, EngineId::So360);
  EXPECT_EQ(restarted.EngineAt(5)->id, EngineId::Zhongsou);
  EXPECT_EQ(restarted.EngineAt(11)->id, EngineId::ChinaSo);
  EXPECT_EQ(restarted.EngineAt(2)->id, EngineId::Baidu);
}

TEST_F(EngineChoiceTest, AStoredNameNoEngineHasLeavesThePageAlone) {
  ASSERT_TRUE(settings.WriteSetting("3", "altavista", kEngineChoiceKey));
  ASSERT_TRUE(settings.WriteSetting("4", "yandex", kEngineChoiceKey));
  SearchEngineTable table = SearchEngineTable::Default();
  ApplyStoredEngineChoices(table, settings);
  // Row 3 stays Google because "altavista" matches no engine.
  EXPECT_EQ(table.EngineAt(3)->id, EngineId::Google);
  EXPECT_EQ(table.EngineAt(4)->id, EngineId::Yandex);
  // In the default table, a choice for row 12 is refused.
  EXPECT_FALSE(ChooseEngine(table, settings, 12, EngineId::So360));
}

}  // namespace
}  // namespace sarvex
