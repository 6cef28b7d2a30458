#pragma once
// The program's main window as main() makes it, on the real browser engine,
// with all eleven engines pointed at a fixture server of its own.

#include <QString>
#include <array>
#include <memory>

#include "app/main_window.h"
#include "browser/ui/webengine_browser_factory.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"

namespace sarvex::bench {

// The application object and settings main() uses, for a program of its own.
void InitLikeMain();

class WindowSession {
 public:
  // The browser profile is kept in a scratch folder, as the program keeps it.
  WindowSession();
  ~WindowSession();

  MainWindow& Window() { return *window_; }
  test::FixtureServer& Server() { return server_; }

  // Presses "全部搜索" with `keyword` in the box; true once all eleven engine
  // pages have completed loading, false after `timeoutMs`.
  bool SearchAll(const QString& keyword, int timeoutMs);

 private:
  test::ScratchDir dir_;
  test::FixtureServer server_;
  WebEngineBrowserFactory browsers_;
  std::unique_ptr<MainWindow> window_;
  int completed_ = 0;
  std::array<bool, SearchEngineTable::kEngineCount + 1> done_{};
};

}  // namespace sarvex::bench
