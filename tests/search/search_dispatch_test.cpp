/*
 * Checks the plan that turns a keyword and the switch states into engine navigations: which
 * engines it lists, in what order, and that each step's address is the one the table builds for
 * that engine.
 */
#include "search/search_dispatch.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

// Reduces a plan to its engine numbers, so a whole plan compares with one vector.
std::vector<int> Engines(const std::vector<EngineNavigation>& plan) {
  std::vector<int> engines;
  for (const auto& step : plan) engines.push_back(step.engine);
  return engines;
}

TEST(PlanEngineSearchTest, SwitchedOnEnginesOrEveryEngineForAll) {
  const SearchEngineTable table = SearchEngineTable::Default();
  EngineSwitchStates on{};
  on[1] = true;  // switch 2 only
  EXPECT_EQ(Engines(PlanEngineSearch(table, "k", on, false)), std::vector<int>{2});
  // With the all flag set, the switch states are ignored and all eleven engines come back in
  // number order.
  EXPECT_EQ(Engines(PlanEngineSearch(table, "k", on, true)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // No switch on and no all flag gives an empty plan.
  EXPECT_TRUE(PlanEngineSearch(table, "k", EngineSwitchStates{}, false).empty());
}

TEST(PlanEngineSearchTest, EachEngineGetsItsOwnAddress) {
  SearchEngineTable table = SearchEngineTable::Default();
  table.SetHost(EngineId::Bing, "h");
  EngineSwitchStates all{};
  all.fill(true);
  const auto plan = PlanEngineSearch(table, Gbk("中 b&c"), all, false);
  ASSERT_EQ(plan.size(), 11u);
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    EXPECT_EQ(plan[static_cast<std::size_t>(n - 1)].address,
              table.Address(*EngineOfNumber(n), Gbk("中 b&c")))
        << n;
  }
  // Step 5 is engine 6, whose host was set to "h": the GBK keyword reaches its address UTF-8
  // escaped, with the blank as "+" and the ampersand as "%26".
  EXPECT_EQ(plan[5].address, "http://h/search?q=%E4%B8%AD+b%26c&form=QBRE&filt=all");
}

TEST(PlanEngineSearchTest, EmptyKeywordMessage) {
  EXPECT_EQ(EmptyKeywordMessage(), Gbk("关键字不能为空"));
}

}  // namespace
}  // namespace sarvex
