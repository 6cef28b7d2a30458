/*
 * Checks PlanPageTurn. It takes a direction, the twelve switch states and a search-all flag, and
 * returns an ordered list of steps, each a row number with the link text that row should click. A
 * row takes part when its switch is on, or every row does when search-all is set. Row 12 is the
 * deep-search browser. AutoPagingCaption is checked for both of its states.
 */
#include "search/page_turning.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

TEST(PlanPageTurnTest, RowsTakePartBySwitchOrSearchAll) {
  const SearchEngineTable table = SearchEngineTable::Default();
  // The switch states are indexed from 0, so row n's switch is on[n-1]; the empty braces start
  // every switch off.
  PageTurnSwitchStates on{};
  on[0] = true;   // switch 1
  on[11] = true;  // switch 12: the deep-search browser
  EXPECT_EQ(PlanPageTurn(table, PageTurn::Previous, on, false),
            (std::vector<PageTurnStep>{{1, Gbk("<上一页")}, {12, Gbk("上一页")}}));
  // With no switch on and no search-all, the plan is empty.
  EXPECT_TRUE(PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, false).empty());
  // Search-all brings in all twelve rows whatever the switches say.
  EXPECT_EQ(PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, true).size(), 12u);
}

// The link texts each row clicks, next and previous: the engines' own, then the
// deep-search browser's.
TEST(PlanPageTurnTest, EachRowClicksItsOwnLinkTexts) {
  // texts[i] is the pair (next, previous) for row i+1; rows 1, 4, 10 and 11 use captions that
  // differ from the plain ones.
  const std::pair<const char*, const char*> texts[12] = {
      {"下一页", "<上一页"},   {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "<<上一页"},  {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "上一页"},    {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "<< 上一页"}, {"[下一页", "[上一页"}, {"下一页", "上一页"}};
  const SearchEngineTable table = SearchEngineTable::Default();
  const auto next = PlanPageTurn(table, PageTurn::Next, PageTurnSwitchStates{}, true);
  const auto previous = PlanPageTurn(table, PageTurn::Previous, PageTurnSwitchStates{}, true);
  ASSERT_EQ(next.size(), 12u);
  ASSERT_EQ(previous.size(), 12u);
  for (int row = 1; row <= 12; ++row) {
    const auto i = static_cast<std::size_t>(row - 1);
    // Steps come in row order, so index i holds row i+1.
    EXPECT_EQ(next[i], (PageTurnStep{row, Gbk(texts[i].first)})) << row;
    EXPECT_EQ(previous[i], (PageTurnStep{row, Gbk(texts[i].second)})) << row;
  }
}

// The caption names what the next click will do: "自动按一页" starts auto-paging, and "取消自动按一页" stops
// it.
TEST(AutoPagingCaptionTest, SaysWhatTheNextClickDoes) {
  EXPECT_EQ(AutoPagingCaption(false), Gbk("自动按一页"));
  EXPECT_EQ(AutoPagingCaption(true), Gbk("取消自动按一页"));
}

}  // namespace
}  // namespace sarvex
