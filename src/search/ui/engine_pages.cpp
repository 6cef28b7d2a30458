#include "search/ui/engine_pages.h"

#include <QTabWidget>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/load_failure_words.h"
#include "common/settings_store.h"
#include "common/ui/browser_factory.h"
#include "common/ui/page_control.h"
#include "common/ui/qt_text.h"
#include "common/ui/status_panel_bar.h"
#include "common/ui/window_services.h"
#include "search/result_page_layouts.h"

namespace sarvex {

EnginePages::EnginePages(QTabWidget* pages, const SearchEngineTable& engines,
                         const WindowServices& services, QObject* parent)
    : QObject(parent), pages_(pages), engines_(engines), services_(services) {
  states_.fill(EnginePageState::Results);
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    auto* page = new QWidget;
    page->setObjectName(QString("t%1").arg(n));
    const SearchEngine& engine = *engines.EngineAt(n);
    pages->addTab(page, FromGbk(engine.caption));
    Browser* browser = services.browserFactory.Embed(page, QString("w%1").arg(n)).browser;
    browser->SetRole(BrowserRole::EnginePage, n);
    // Read once per window: a mended layout in the store takes effect at the
    // next start.
    browser->SetResultBlockSelectors(ResultBlockSelectors(
        engine,
        services.settings.ReadSetting(std::to_string(EngineNumber(engine.id)), kResultBlocksKey)));
    browser->onStatusTextChange = [this](Browser& b, std::string_view text) {
      ShowEngineStatus(b, text);
    };
    browser->onDocumentComplete = [this](Browser& b, const PageSnapshot& snapshot) {
      OnPageCompleted(b, snapshot);
    };
    browser->onLoadStarted = [this](Browser& b) {
      Guarded("engine page load started", [&] { SetState(b.Number(), EnginePageState::Loading); });
    };
    browser->onLoadFailed = [this](Browser& b, PageFailure, std::string_view) {
      Guarded("engine page load failed",
              [&] { SetState(b.Number(), EnginePageState::LoadFailed); });
    };
    enginePages_[n - 1] = page;
    browsers_[n - 1] = browser;
  }
}

const SearchEngine* EnginePages::EngineOf(const Browser& browser) const {
  return browser.Role() == BrowserRole::EnginePage ? engines_.EngineAt(browser.Number()) : nullptr;
}

QWidget* EnginePages::Page(int n) const {
  return n >= 1 && n <= SearchEngineTable::kEngineCount ? enginePages_[n - 1] : nullptr;
}

Browser* EnginePages::EngineBrowser(int n) const {
  return n >= 1 && n <= SearchEngineTable::kEngineCount ? browsers_[n - 1] : nullptr;
}

void EnginePages::SetPageVisible(int n, bool visible) {
  if (QWidget* page = Page(n)) SetPageTabVisible(pages_, pages_->indexOf(page), visible);
}

bool EnginePages::PageVisible(int n) const {
  QWidget* page = Page(n);
  return page && pages_->isTabVisible(pages_->indexOf(page));
}

void EnginePages::AddDocumentCompleteHandler(DocumentCompleteHandler handler) {
  documentCompleteHandlers_.push_back(std::move(handler));
}

void EnginePages::ShowEngineStatus(Browser& browser, std::string_view text) {
  Guarded("engine status text", [&] { services_.status.ShowBrowserStatus(browser, text); });
}

void EnginePages::SetKeyword(int n, std::string keyword) {
  if (n >= 1 && n <= SearchEngineTable::kEngineCount) keywords_[n] = std::move(keyword);
}

const std::string& EnginePages::Keyword(int n) const {
  return keywords_[n >= 1 && n <= SearchEngineTable::kEngineCount ? n : 0];
}

EnginePageState EnginePages::State(int n) const {
  return n >= 1 && n <= SearchEngineTable::kEngineCount ? states_[n - 1] : EnginePageState::Results;
}

void EnginePages::SetState(int n, EnginePageState state) {
  QWidget* page = Page(n);
  if (!page) return;
  states_[n - 1] = state;
  pages_->setTabText(pages_->indexOf(page),
                     FromGbk(engines_.EngineAt(n)->caption + EnginePageStateMark(state)));
  if (const std::string text = EnginePageStateText(state); !text.empty()) {
    services_.status.ShowBrowserStatus(BrowserRole::EnginePage, n, text);
  }
}

void EnginePages::OnPageCompleted(Browser& browser, const PageSnapshot& page) {
  // A search of all engines loads hidden pages too; each shows up as it arrives.
  Guarded("engine page completed", [&] { SetPageVisible(browser.Number(), true); });
  bool harvest = true;
  Guarded("engine page completed", [&] {
    const EnginePageState state = ClassifyEnginePage(page, EngineOf(browser));
    SetState(browser.Number(), state);
    if (state == EnginePageState::LoadFailed) {
      services_.status.ShowBrowserStatus(
          browser, Gbk("无法打开网页：") + Utf8ToGbk(HttpStatusWords(page.httpStatus)) + " (HTTP " +
                       std::to_string(page.httpStatus) + ")");
    }
    // Neither a page asking the user to prove they are a person nor the
    // server's error page holds results.
    harvest = state != EnginePageState::VerificationNeeded && state != EnginePageState::LoadFailed;
  });
  if (!harvest) return;
  // By index: a handler may add another while pending events run inside it.
  for (std::size_t i = 0; i < documentCompleteHandlers_.size(); ++i) {
    const DocumentCompleteHandler handler = documentCompleteHandlers_[i];
    Guarded("engine page completed", [&] { handler(browser, page); });
  }
}

}  // namespace sarvex
