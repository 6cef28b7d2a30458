// Turning result pages with "下一页", "上一页" and auto-paging, on fake browsers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/codepage.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/timer_wait.h"

namespace sarvex::test {
namespace {

// The fixture opens the main window on fake browsers; deep is the browser on page "suiTabSheet1",
// which serves as row 12.
class PageTurningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Open();
    deep = h.browsers.ForPage("suiTabSheet1");
  }
  // The tests search with "suiButton1" for the switched-on rows and with "suiButton2" for every
  // row.
  void Search(const char* button) {
    h.Find<QComboBox>("theKey")->setEditText("k");
    h.Find<QPushButton>(button)->click();
  }
  void Click(const char* name) { h.Find<QPushButton>(name)->click(); }
  FakeBrowser* Row(int row) const { return row == 12 ? deep : h.Engine(row); }
  // The rows that were asked to click, each with the texts asked.
  std::vector<std::pair<int, std::vector<std::string>>> Clicks() const {
    std::vector<std::pair<int, std::vector<std::string>>> clicks;
    for (int row = 1; row <= 12; ++row) {
      // Rows that were asked for no text are left out, so the result lists only the rows that
      // clicked, in ascending order.
      if (!Row(row)->ClickTexts().empty()) clicks.emplace_back(row, Row(row)->ClickTexts());
    }
    return clicks;
  }
  // Clearing all twelve rows lets the next assertion see only clicks made after this point.
  void ClearClicks() {
    for (int row = 1; row <= 12; ++row) Row(row)->ClearRecords();
  }

  MainWindowHarness h;
  FakeBrowser* deep = nullptr;
};

using Clicked = std::vector<std::pair<int, std::vector<std::string>>>;

// The first assertion shows rows 1 to 3 taking part after a plain search; turning on s11 and s12
// adds row 11, with its own "[下一页", and row 12.
TEST_F(PageTurningTest, NextTurnsTheSwitchedOnRowsWithTheirTexts) {
  Search("suiButton1");
  Click("ne");
  const std::vector<std::string> next{Gbk("下一页")};
  EXPECT_EQ(Clicks(), (Clicked{{1, next}, {2, next}, {3, next}}));
  ClearClicks();
  h.Find<QCheckBox>("s11")->click();
  h.Find<QCheckBox>("s12")->click();
  Click("ne");
  EXPECT_EQ(Clicks(),
            (Clicked{{1, next}, {2, next}, {3, next}, {11, {Gbk("[下一页")}}, {12, next}}));
}

// Each click toggles a switch: rows 2 and 3 go off while rows 4 and 10 come on, so rows 1, 4 and
// 10 turn back, each with its own previous caption.
TEST_F(PageTurningTest, PreviousUsesEachEnginesOwnText) {
  for (const char* name : {"s2", "s3", "s4", "s10"}) h.Find<QCheckBox>(name)->click();
  Search("suiButton1");
  Click("up");
  EXPECT_EQ(Clicks(),
            (Clicked{{1, {Gbk("<上一页")}}, {4, {Gbk("<<上一页")}}, {10, {Gbk("<< 上一页")}}}));
}

// A search over all rows makes all twelve turn, until a plain search brings the set back to three
// rows.
TEST_F(PageTurningTest, AfterSearchAllEveryRowTurnsUntilTheNextSearch) {
  Search("suiButton2");
  Click("ne");
  EXPECT_EQ(Clicks().size(), 12u);
  ClearClicks();
  Search("suiButton1");
  Click("ne");
  EXPECT_EQ(Clicks().size(), 3u);
}

// Row 2's document holds four elements. Previous clicks elements 0 and 1, and next clicks elements
// 2 and 3. Element 0 holds both captions but is clicked only for previous.
TEST_F(PageTurningTest, ClicksEveryMatchingElementOfTheDocument) {
  Search("suiButton1");
  h.Engine(2)->SetDocument(
      PageSnapshot{}, {Gbk("上一页 1 2 3 下一页"), Gbk("上一页"), Gbk("下一页"), Gbk("下一页")});
  Click("up");
  EXPECT_EQ(h.Engine(2)->ClickedElements(), (std::vector<std::size_t>{0, 1}));
  h.Engine(2)->ClearRecords();
  Click("ne");
  EXPECT_EQ(h.Engine(2)->ClickedElements(), (std::vector<std::size_t>{2, 3}));
  EXPECT_TRUE(h.Engine(1)->ClickedElements().empty());  // nothing loaded: skipped quietly
}

// Row 1's click handler throws, yet rows 2 and 3 still each receive their single click text.
TEST_F(PageTurningTest, APageThatFailsToTurnDoesNotHoldBackTheOthers) {
  h.Engine(1)->SetDocument(PageSnapshot{}, {Gbk("下一页")});
  h.Engine(1)->onElementClicked = [](FakeBrowser&, std::size_t) {
    throw std::runtime_error("click failed");
  };
  Search("suiButton1");
  Click("ne");
  EXPECT_EQ(h.Engine(2)->ClickTexts().size(), 1u);
  EXPECT_EQ(h.Engine(3)->ClickTexts().size(), 1u);
}

// After auto-paging is switched on, Timer2 turns the plain-search rows. Row 2 must reach two
// clicks within 3000 ms, and the deep-search row, which is off, must get none.
TEST_F(PageTurningTest, AutoPagingTurnsToTheNextPageOnTheTimerUntilSwitchedOff) {
  Search("suiButton1");
  auto* button = h.Find<QPushButton>("suiButton5");
  auto* timer = h.Find<QTimer>("Timer2");
  timer->setInterval(30);  // the test does not wait 20 seconds a page
  button->click();
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(button->text(), QString::fromUtf8("取消自动按一页"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.Engine(2)->ClickTexts().size() >= 2; }, 3000));
  EXPECT_TRUE(deep->ClickTexts().empty());
  button->click();
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(button->text(), QString::fromUtf8("自动按一页"));
  // This is the count at switch-off; after waiting past one interval it must be unchanged.
  const std::size_t turned = h.Engine(2)->ClickTexts().size();
  WaitPastInterval(*timer);
  EXPECT_EQ(h.Engine(2)->ClickTexts().size(), turned);
}

TEST_F(PageTurningTest, ClickLinkByTextReachesOneBrowser) {
  h.Engine(6)->SetDocument(PageSnapshot{}, {Gbk("下页"), Gbk("下一页")});
  h.window->ClickLinkByText(h.Engine(6), Gbk("下页"));
  EXPECT_EQ(h.Engine(6)->ClickedElements(), std::vector<std::size_t>{0});
  // A null browser produces no click, so only row 6 appears in Clicks.
  h.window->ClickLinkByText(nullptr, Gbk("下页"));  // no browser: no click anywhere
  EXPECT_EQ(Clicks(), (Clicked{{6, {Gbk("下页")}}}));
}

}  // namespace
}  // namespace sarvex::test
