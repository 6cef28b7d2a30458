#pragma once
// The eleven engine pages of the upper page control, each filled by the browser
// of the engine it carries (page n: the table's engine n). Their status texts go
// to the status bar; when a page finishes loading, its engine page is shown and
// the document is handed to every document-complete handler added here. A
// page's tab has a menu that puts another engine on the page.

#include <QObject>
#include <array>
#include <functional>

#include "common/browser.h"
#include "search/engine_page_state.h"
#include "search/search_engine_table.h"

class QMenu;
class QTabWidget;
class QWidget;

namespace sarvex {

struct WindowServices;

class EnginePages : public QObject {
  Q_OBJECT
 public:
  using DocumentCompleteHandler = std::function<void(Browser& browser, const PageSnapshot& page)>;

  // Appends the eleven pages to `pages` with captions from the engine table,
  // each carrying the engine the settings store chose for it.
  EnginePages(QTabWidget* pages, SearchEngineTable& engines, const WindowServices& services,
              QObject* parent = nullptr);

  // Puts a known engine on page n and keeps the choice: its caption, address,
  // result blocks, page turning and state marks follow from then on. False for
  // an unknown engine or page.
  bool CarryEngine(int n, EngineId id);
  // Told after page n took another engine.
  std::function<void(int n)> onEngineCarried;

  // The menu of page n's tab (1..11): the page's own engine and the live ones,
  // the one carried now checked, and "恢复默认"; nullptr for another n. The
  // caller owns it.
  QMenu* EngineMenu(int n);

  // The engine whose page a browser fills, or nullptr for any other browser.
  const SearchEngine* EngineOf(const Browser& browser) const;

  QWidget* Page(int n) const;           // 1..11, or nullptr
  Browser* EngineBrowser(int n) const;  // 1..11, or nullptr

  // Starts the browser engines of the visible pages, one on each turn of the
  // event loop, so that the first search does not wait for them.
  void StartEngines(int from = 1);

  void SetPageVisible(int n, bool visible);
  bool PageVisible(int n) const;

  // Called, in the order added, after each document complete of an engine
  // browser whose page is no verification page (those are not harvested).
  void AddDocumentCompleteHandler(DocumentCompleteHandler handler);

  // The keyword of the last search sent to engine n (GBK); its pages, the
  // following ones included, came from that search.
  void SetKeyword(int n, std::string keyword);
  const std::string& Keyword(int n) const;

  // What engine n's browser shows now (results when it has shown nothing yet).
  EnginePageState State(int n) const;
  // Whether engine n waits for the user to pass its verification page: page
  // turning leaves it alone until a page of results comes again.
  bool WaitsForUser(int n) const { return State(n) == EnginePageState::VerificationNeeded; }

  // Handlers shared by the engine browsers.
  void ShowEngineStatus(Browser& browser, std::string_view text);
  void OnPageCompleted(Browser& browser, const PageSnapshot& page);

 private:
  void SetState(int n, EnginePageState state);
  // The result-block selectors of page n's engine: the user's mended ones, else its own.
  void ApplyResultBlockSelectors(int n);
  void ShowEngineMenu(const QPoint& at);

  QTabWidget* pages_;
  SearchEngineTable& engines_;
  const WindowServices& services_;
  // Page n carries the objectName "t<n>", its browser's view "w<n>".
  std::array<QWidget*, SearchEngineTable::kEngineCount> enginePages_{};
  std::array<Browser*, SearchEngineTable::kEngineCount> browsers_{};
  std::vector<DocumentCompleteHandler> documentCompleteHandlers_;
  std::array<EnginePageState, SearchEngineTable::kEngineCount> states_;
  std::array<std::string, SearchEngineTable::kEngineCount + 1> keywords_;  // [0]: none
};

}  // namespace sarvex
