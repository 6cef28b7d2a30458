/*
 * Creates one tab and one browser for each engine page and keeps them in two arrays indexed by
 * page number minus one. Each browser's status text and completed documents are routed back by the
 * tag it was given. A completed document first makes its page's tab visible, then goes to each
 * handler registered through AddDocumentCompleteHandler, in registration order, each under its own
 * guard.
 */
#include "search/engine_pages.h"

#include <QTabWidget>

#include "app/error_guard.h"
#include "app/page_control.h"
#include "app/status_panel_bar.h"
#include "app/window_services.h"
#include "browser/browser_factory.h"
#include "common/qt_text.h"
#include "search/result_page_layouts.h"

namespace sarvex {

EnginePages::EnginePages(QTabWidget* pages, const WindowServices& services, QObject* parent)
    : QObject(parent), pages_(pages), services_(services) {
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    auto* page = new QWidget;
    page->setObjectName(QString("t%1").arg(n));
    const SearchEngine* engine = services.engines.Engine(n);
    // A number the table has no engine for is captioned with the number itself.
    pages->addTab(page, engine ? FromGbk(engine->caption) : QString::number(n));
    Browser* browser = services.browserFactory.Create(page);
    if (auto* widget = dynamic_cast<QWidget*>(browser))
      widget->setObjectName(QString("w%1").arg(n));
    // The tag is the page number; the handlers use it to pick the status panel and the tab.
    browser->SetTag(n);
    // Read once per window: a mended layout in the store takes effect at the
    // next start.
    browser->SetResultBlockSelectors(ResultBlockSelectors(n, &services.settings));
    browser->onStatusTextChange = [this](Browser& b, std::string_view text) {
      w1StatusTextChange(b, text);
    };
    browser->onDocumentComplete = [this](Browser& b, const PageSnapshot& snapshot) {
      w1DocumentComplete(b, snapshot);
    };
    enginePages_[n - 1] = page;
    browsers_[n - 1] = browser;
  }
}

QWidget* EnginePages::Page(int n) const {
  // Numbers outside 1..kEngineCount give null, which SetPageVisible and PageVisible treat as no
  // page.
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

void EnginePages::w1StatusTextChange(Browser& browser, std::string_view text) {
  Guarded("w1StatusTextChange", [&] { services_.status.ShowBrowserStatus(browser.Tag(), text); });
}

void EnginePages::w1DocumentComplete(Browser& browser, const PageSnapshot& page) {
  // A search of all engines loads hidden pages too; each shows up as it arrives.
  Guarded("w1DocumentComplete", [&] { SetPageVisible(browser.Tag(), true); });
  // By index: a handler may add another while pending events run inside it.
  for (std::size_t i = 0; i < documentCompleteHandlers_.size(); ++i) {
    // The handler is copied, so a handler added meanwhile cannot reallocate the vector out from
    // under the running call.
    const DocumentCompleteHandler handler = documentCompleteHandlers_[i];
    Guarded("w1DocumentComplete", [&] { handler(browser, page); });
  }
}

}  // namespace sarvex
