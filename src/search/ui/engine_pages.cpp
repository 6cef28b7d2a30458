/*
 * Creates the eleven engine tabs, each with an embedded browser whose callbacks drive that tab's
 * state, and keeps pages, browsers and states in arrays indexed by n - 1. Stored engine choices
 * are applied before the tabs are made, so captions and selectors come from the carried engines.
 * CarryEngine, used by the tab menu and the settings section, changes a page's engine and
 * refreshes its selectors, state and listeners. A completed page is classified, shown in its tab
 * and status, and passed to the registered handlers only when it may hold results.
 */
#include "search/ui/engine_pages.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/load_failure_words.h"
#include "common/settings_store.h"
#include "common/ui/browser_factory.h"
#include "common/ui/page_control.h"
#include "common/ui/qt_text.h"
#include "common/ui/status_panel_bar.h"
#include "common/ui/window_services.h"
#include "search/engine_choice.h"
#include "search/result_page_layouts.h"

namespace sarvex {

namespace {

// Said when a closed engine's page failed to load: the user can put another on it.
constexpr const char* kClosedEngineText = "此搜索引擎已停止服务，右键点标签可换成其他引擎";

}  // namespace

EnginePages::EnginePages(QTabWidget* pages, SearchEngineTable& engines,
                         const WindowServices& services, QObject* parent)
    : QObject(parent), pages_(pages), engines_(engines), services_(services) {
  // Every page starts as Results; SetState is not called here, so each tab starts with the bare
  // caption.
  states_.fill(EnginePageState::Results);
  // This must come before the loop, so that EngineAt(n) below gives the engine the user chose for
  // page n.
  ApplyStoredEngineChoices(engines_, services.settings);
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    auto* page = new QWidget;
    page->setObjectName(QString("t%1").arg(n));
    pages->addTab(page, FromGbk(engines_.EngineAt(n)->caption));
    Browser* browser = services.browserFactory.Embed(page, QString("w%1").arg(n)).browser;
    browser->SetRole(BrowserRole::EnginePage, n);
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
    ApplyResultBlockSelectors(n);
  }
  // A custom context-menu policy makes a right click on the tab bar open the engine menu of the
  // tab under the cursor.
  pages->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pages->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Guarded("engine menu", [&] { ShowEngineMenu(at); }); });
}

// Starts the engine of the first visible page from `from` on, then queues the search from n + 1
// for a later event-loop turn. Engines therefore start one per turn, and hidden pages are skipped:
// with pages 2 and 5 visible, StartEngines(1) starts 2, later 5, then finds none.
void EnginePages::StartEngines(int from) {
  for (int n = from; n <= SearchEngineTable::kEngineCount; ++n) {
    if (!PageVisible(n)) continue;
    browsers_[n - 1]->StartEngine();
    QTimer::singleShot(0, this,
                       [this, n] { Guarded("engine start", [&] { StartEngines(n + 1); }); });
    return;
  }
}

// Read when a page takes its engine: a layout mended in the store meanwhile
// takes effect at the next start or change of engine.
void EnginePages::ApplyResultBlockSelectors(int n) {
  const SearchEngine& engine = *engines_.EngineAt(n);
  browsers_[n - 1]->SetResultBlockSelectors(ResultBlockSelectors(
      engine,
      services_.settings.ReadSetting(std::to_string(EngineNumber(engine.id)), kResultBlocksKey)));
}

bool EnginePages::CarryEngine(int n, EngineId id) {
  // Page(n) rejects an n outside 1..11 before ChooseEngine is asked; on false nothing below runs.
  if (!Page(n) || !ChooseEngine(engines_, services_.settings, n, id)) return false;
  ApplyResultBlockSelectors(n);
  // The tab is reset to Results, replacing whatever state the previous engine left.
  SetState(n, EnginePageState::Results);
  // Listeners hear of every successful carry, whichever caller made it.
  if (onEngineCarried) onEngineCarried(n);
  return true;
}

QMenu* EnginePages::EngineMenu(int n) {
  const std::vector<const SearchEngine*> choices = engines_.ChoicesAt(n);
  // ChoicesAt is empty for an n outside 1..11. The caller owns the returned menu.
  if (choices.empty() || !Page(n)) return nullptr;
  auto* menu = new QMenu;
  menu->setObjectName("engineMenu");
  const EngineId carried = engines_.EngineAt(n)->id;
  const auto add = [&](const SearchEngine& engine) {
    QAction* action = menu->addAction(FromGbk(engine.caption));
    action->setCheckable(true);
    // The carried engine is checked: for a page carrying a live engine, that is the live row, not
    // the page's own.
    action->setChecked(engine.id == carried);
    const EngineId id = engine.id;
    connect(action, &QAction::triggered, this,
            [this, n, id] { Guarded("engine menu", [&] { CarryEngine(n, id); }); });
  };
  // The page's own engine, then the live ones.
  for (const SearchEngine* engine : choices) {
    add(*engine);
    // choices.front() is the page's own engine, so this separator divides it from the live ones.
    if (engine == choices.front()) menu->addSeparator();
  }
  menu->addSeparator();
  const EngineId ownId = choices.front()->id;
  connect(menu->addAction(QString::fromUtf8("恢复默认")), &QAction::triggered, this,
          [this, n, ownId] { Guarded("engine menu", [&] { CarryEngine(n, ownId); }); });
  return menu;
}

void EnginePages::ShowEngineMenu(const QPoint& at) {
  const int tab = pages_->tabBar()->tabAt(at);
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    // tabAt gives -1 away from any tab, and then no menu opens; otherwise the page is matched to
    // the tab through its widget's index.
    if (tab < 0 || pages_->indexOf(enginePages_[n - 1]) != tab) continue;
    // The unique_ptr deletes the menu, and its actions with it, once exec returns.
    const std::unique_ptr<QMenu> menu(EngineMenu(n));
    menu->exec(pages_->tabBar()->mapToGlobal(at));
    return;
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
  // Keywords are indexed by n itself; SetKeyword never writes slot 0, so an n out of range reads
  // that slot.
  return keywords_[n >= 1 && n <= SearchEngineTable::kEngineCount ? n : 0];
}

EnginePageState EnginePages::State(int n) const {
  return n >= 1 && n <= SearchEngineTable::kEngineCount ? states_[n - 1] : EnginePageState::Results;
}

void EnginePages::SetState(int n, EnginePageState state) {
  QWidget* page = Page(n);
  if (!page) return;
  states_[n - 1] = state;
  SetPageTabText(pages_, pages_->indexOf(page),
                 FromGbk(engines_.EngineAt(n)->caption + EnginePageStateMark(state)));
  if (const std::string text = EnginePageStateText(state); !text.empty()) {
    services_.status.ShowBrowserStatus(BrowserRole::EnginePage, n, text);
  }
  // A failed load on an engine that no longer answers gets a second status line after the state
  // text, so that line is shown last.
  if (state == EnginePageState::LoadFailed && !engines_.EngineAt(n)->answers) {
    services_.status.ShowBrowserStatus(BrowserRole::EnginePage, n, Gbk(kClosedEngineText));
  }
}

void EnginePages::OnPageCompleted(Browser& browser, const PageSnapshot& page) {
  // A search of all engines loads hidden pages too; each shows up as it arrives.
  Guarded("engine page completed", [&] { SetPageVisible(browser.Number(), true); });
  // If the guarded block stops before assigning, harvest stays true and the handlers still run.
  bool harvest = true;
  Guarded("engine page completed", [&] {
    const EnginePageState state = ClassifyEnginePage(page, EngineOf(browser));
    if (state == EnginePageState::LoadFailed) {
      services_.status.ShowBrowserStatus(
          browser, Gbk("无法打开网页：") + Utf8ToGbk(HttpStatusWords(page.httpStatus)) + " (HTTP " +
                       std::to_string(page.httpStatus) + ")");
    }
    // After the status: a closed engine's page says so last.
    SetState(browser.Number(), state);
    // Neither a page asking the user to prove they are a person nor the
    // server's error page holds results.
    harvest = state != EnginePageState::VerificationNeeded && state != EnginePageState::LoadFailed;
  });
  if (!harvest) return;
  // By index: a handler may add another while pending events run inside it.
  for (std::size_t i = 0; i < documentCompleteHandlers_.size(); ++i) {
    // The copy keeps the handler callable even if a push_back inside it moves the vector's
    // storage.
    const DocumentCompleteHandler handler = documentCompleteHandlers_[i];
    Guarded("engine page completed", [&] { handler(browser, page); });
  }
}

}  // namespace sarvex
