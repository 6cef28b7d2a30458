#pragma once
// Turning result pages by their own next and previous links: rows 1..11 are the
// engine browsers with their switches 1..11, row 12 the deep-search browser
// with switch 12. A row takes part when its switch is on or the last search
// was a search of all engines.

#include <array>
#include <string>
#include <vector>

#include "search/search_engine_table.h"

namespace sarvex {

enum class PageTurn { Next, Previous };

inline constexpr int kPageTurnRowCount = SearchEngineTable::kCrawlPageTurnRow;

// switchOn[row - 1] is the state of switch s<row>.
using PageTurnSwitchStates = std::array<bool, kPageTurnRowCount>;

struct PageTurnStep {
  int row = 0;       // 1..12
  std::string text;  // link text to click, GBK
  bool operator==(const PageTurnStep&) const = default;
};

// The rows taking part, in row order, each with its link text.
std::vector<PageTurnStep> PlanPageTurn(const SearchEngineTable& engines, PageTurn turn,
                                       const PageTurnSwitchStates& switchOn, bool searchAll);

// Caption of the auto-paging button: "取消自动按一页" while on, "自动按一页" while off.
std::string AutoPagingCaption(bool on);

}  // namespace sarvex
