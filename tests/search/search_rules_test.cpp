// The restore rule of the engine switches and the status-panel routing.
#include <gtest/gtest.h>

#include "common/status_panels.h"
#include "search/engine_switches.h"

namespace sarvex {
namespace {

// A stored value means off only when it is exactly "0"; empty means nothing stored, so the default
// stays, and anything else, "00" included, is on. Values are written as "1" or "0" under the
// switch's number.
TEST(StoredSwitchStateTest, EmptyKeepsDefaultZeroIsOffAnythingElseIsOn) {
  EXPECT_EQ(StoredSwitchState(""), std::nullopt);
  EXPECT_EQ(StoredSwitchState("0"), false);
  EXPECT_EQ(StoredSwitchState("1"), true);
  EXPECT_EQ(StoredSwitchState("x"), true);
  EXPECT_EQ(StoredSwitchState("00"), true);
  EXPECT_EQ(SwitchValueName(11), "11");
  EXPECT_EQ(SwitchValue(true), "1");
  EXPECT_EQ(SwitchValue(false), "0");
}

// Panel 5 is 100 wide and panel 6 is 50, and all widths sum to 6*100 + 9*50. The test-address
// browser writes panel 0, a crawl browser panel 1, and engine and category browsers the panel of
// their tag; tag 14, engine tag 0 and other browsers write nowhere.
TEST(StatusPanelsTest, WidthsAndRouting) {
  int total = 0;
  for (int n = 0; n < kStatusPanelCount; ++n) total += StatusPanelWidth(n);
  EXPECT_EQ(total, 6 * 100 + 9 * 50);
  EXPECT_EQ(StatusPanelWidth(5), 100);
  EXPECT_EQ(StatusPanelWidth(6), 50);
  EXPECT_EQ(StatusPanelOf(BrowserRole::TestAddress, 0), 0);
  EXPECT_EQ(StatusPanelOf(BrowserRole::Crawl, 0), 1);
  EXPECT_EQ(StatusPanelOf(BrowserRole::EnginePage, 11), 11);
  EXPECT_EQ(StatusPanelOf(BrowserRole::CategorySite, 13), 13);
  // Nothing is written to panel 14, nor by the banner.
  EXPECT_EQ(StatusPanelOf(BrowserRole::CategorySite, 14), std::nullopt);
  EXPECT_EQ(StatusPanelOf(BrowserRole::EnginePage, 0), std::nullopt);
  EXPECT_EQ(StatusPanelOf(BrowserRole::Other, 2), std::nullopt);
}

}  // namespace
}  // namespace sarvex
