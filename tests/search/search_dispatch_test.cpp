#include "search/search_dispatch.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

std::vector<int> Engines(const std::vector<EngineNavigation>& plan) {
  std::vector<int> engines;
  for (const auto& step : plan) engines.push_back(step.engine);
  return engines;
}

TEST(PlanEngineSearchTest, SwitchedOnEnginesOrEveryEngineForAll) {
  const SearchEngineTable table = SearchEngineTable::Default();
  EngineSwitchStates on{};
  on[1] = true;  // s2 only
  EXPECT_EQ(Engines(PlanEngineSearch(table, "k", on, false)), std::vector<int>{2});
  EXPECT_EQ(Engines(PlanEngineSearch(table, "k", on, true)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(PlanEngineSearch(table, "k", EngineSwitchStates{}, false).empty());
}

TEST(PlanEngineSearchTest, EachEngineGetsItsOwnAddress) {
  SearchEngineTable table = SearchEngineTable::Default();
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) table.SetHost(n, "h");
  EngineSwitchStates all{};
  all.fill(true);
  const auto plan = PlanEngineSearch(table, "a b&c", all, false);
  ASSERT_EQ(plan.size(), 11u);
  EXPECT_EQ(plan[1].address, "http://h/s?wd=a b&c");
  EXPECT_EQ(plan[5].address, "http://h/search?q=a+b%26c&form=QBRE&filt=all");
  EXPECT_EQ(plan[9].address, "http://h/web?q=a+b%26c");
}

TEST(PlanEngineSearchTest, EmptyKeywordMessage) {
  EXPECT_EQ(EmptyKeywordMessage(), Gbk("关键字不能为空"));
}

}  // namespace
}  // namespace sarvex
