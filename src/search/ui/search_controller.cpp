/*
 * RunSearch hides the suggestions and reads the keyword as GBK; an empty keyword only shows a
 * message. Otherwise the keyword is recorded in the history. When the lower page control is off
 * page 0, the category form opener takes over the search. When it is on page 0, every navigation
 * step from PlanEngineSearch is sent to its engine's browser.
 */
#include "search/ui/search_controller.h"

#include "common/error_guard.h"
#include "common/ui/message_service.h"
#include "search/search_dispatch.h"
#include "search/ui/engine_pages.h"
#include "search/ui/switch_strip.h"
#include "search/ui/top_panel.h"

namespace sarvex {

SearchController::SearchController(const SearchEngineTable& engines, MessageService& messages,
                                   TopPanel& top, SwitchStrip& switches, EnginePages& pages,
                                   std::function<int()> lowerPage, StatusText showStatus,
                                   QObject* parent)
    : QObject(parent),
      engines_(engines),
      messages_(messages),
      top_(top),
      switches_(switches),
      pages_(pages),
      lowerPage_(std::move(lowerPage)),
      showStatus_(std::move(showStatus)) {}

void SearchController::RunSearch(bool searchAll) {
  Guarded("RunSearch", [&] {
    // This is set before the empty-keyword check, so SearchAll reports even a search that stopped
    // there.
    searchAll_ = searchAll;
    top_.HideSuggestions();
    const std::string keyword = top_.Keyword();
    if (keyword.empty()) {
      messages_.Inform(EmptyKeywordMessage());
      return;
    }
    top_.RecordInHistory(keyword);
    if (const std::size_t lost = top_.KeywordCharactersOutsideGbk(); lost > 0 && showStatus_) {
      showStatus_(KeywordOutsideGbkMessage(lost));
    }
    const int lowerPage = lowerPage_();
    // With a category page showing, no engine browser is navigated and the page buttons are left
    // as they were.
    if (lowerPage != 0) {
      if (openCategoryForm_) openCategoryForm_(lowerPage, searchAll, true);
      return;
    }
    top_.SetPageButtonsVisible(true);
    for (const EngineNavigation& step :
         PlanEngineSearch(engines_, keyword, switches_.EngineStates(), searchAll)) {
      if (Browser* browser = pages_.EngineBrowser(step.engine)) {
        // The keyword is stored before navigating, so the pages that result are tied to this
        // search; engines without a browser are skipped.
        pages_.SetKeyword(step.engine, keyword);
        browser->Navigate(step.address);
      }
    }
  });
}

}  // namespace sarvex
