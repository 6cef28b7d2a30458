/*
 * Builds the page-turning clicks: each row from 1 to kPageTurnRowCount whose switch is on, or
 * every row after a search of all engines, paired with its next or previous link text. A row
 * without texts is skipped.
 */
#include "search/page_turning.h"

#include "common/codepage.h"

namespace sarvex {

std::vector<PageTurnStep> PlanPageTurn(const SearchEngineTable& engines, PageTurn turn,
                                       const PageTurnSwitchStates& switchOn, bool searchAll) {
  std::vector<PageTurnStep> steps;
  for (int row = 1; row <= kPageTurnRowCount; ++row) {
    if (!switchOn[row - 1] && !searchAll) continue;
    const PageTurnTexts* texts = engines.PageTurnRow(row);
    if (!texts) continue;
    steps.push_back({row, turn == PageTurn::Next ? texts->next : texts->previous});
  }
  return steps;
}

std::string AutoPagingCaption(bool on) { return on ? Gbk("取消自动按一页") : Gbk("自动按一页"); }

}  // namespace sarvex
