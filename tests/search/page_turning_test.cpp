#include "search/page_turning.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

TEST(PlanPageTurnTest, RowsTakePartBySwitchOrSearchAll) {
  const SearchEngineTable table = SearchEngineTable::Default();
  PageTurnSwitchStates on{};
  on[0] = true;   // s1
  on[11] = true;  // s12: the deep-search browser
  EXPECT_EQ(PlanPageTurn(table, PageTurn::Previous, on, false),
            (std::vector<PageTurnStep>{{1, Gbk("<上一页")}, {12, Gbk("上一页")}}));
  EXPECT_TRUE(PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, false).empty());
  EXPECT_EQ(PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, true).size(), 12u);
}

TEST(PlanPageTurnTest, EachRowHasItsLinkTexts) {
  const SearchEngineTable table = SearchEngineTable::Default();
  const auto next = PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, true);
  const auto previous = PlanPageTurn(table, PageTurn::Previous, PageTurnSwitchStates{}, true);
  ASSERT_EQ(next.size(), 12u);
  ASSERT_EQ(previous.size(), 12u);
  EXPECT_EQ(next[0].text, Gbk("下一页"));
  EXPECT_EQ(next[10].text, Gbk("[下一页"));
  EXPECT_EQ(previous[3].text, Gbk("<<上一页"));
  EXPECT_EQ(previous[9].text, Gbk("<< 上一页"));
  EXPECT_EQ(previous[10].text, Gbk("[上一页"));
  EXPECT_EQ(previous[11].row, 12);
}

TEST(AutoPagingCaptionTest, SaysWhatTheNextClickDoes) {
  EXPECT_EQ(AutoPagingCaption(false), Gbk("自动按一页"));
  EXPECT_EQ(AutoPagingCaption(true), Gbk("取消自动按一页"));
}

}  // namespace
}  // namespace sarvex
