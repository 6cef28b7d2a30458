/*
 * Builds the messages shown around a search and the engine navigation plan. Engines are numbered 1
 * up in switch order, and each one whose switch is on, or all of them when searching all, is
 * taken.
 */
#include "search/search_dispatch.h"

#include "common/codepage.h"

namespace sarvex {

std::string EmptyKeywordMessage() { return Gbk("关键字不能为空"); }

std::string KeywordOutsideGbkMessage(std::size_t count) {
  return Gbk("关键字中有 ") + std::to_string(count) +
         Gbk(" 个字符无法用 GBK 表示, 已换成 \"?\", 这些字符不能搜索");
}

std::vector<EngineNavigation> PlanEngineSearch(const SearchEngineTable& engines,
                                               std::string_view keyword,
                                               const EngineSwitchStates& switchOn, bool searchAll) {
  std::vector<EngineNavigation> plan;
  int n = 0;
  for (const SearchEngine& engine : engines.Engines()) {
    // Counting before the test keeps n equal to the engine's switch number, even for engines that
    // are left out.
    ++n;
    if (switchOn[n - 1] || searchAll) plan.push_back({n, engines.Address(engine.id, keyword)});
  }
  return plan;
}

}  // namespace sarvex
