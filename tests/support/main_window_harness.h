#pragma once
// A main window on scratch folders and fake browsers, for the window tests.

#include <QApplication>
#include <QString>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "common/ui/message_service.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {

class MainWindowHarness {
 public:
  ScratchDir dir;  // first made, last removed

  MainWindowHarness() { std::filesystem::create_directories(dir / "tmp"); }

  AppPaths Paths() const { return {dir / "config" / "settings.db", dir / "data", dir / "tmp"}; }
  std::filesystem::path DataFile(const std::string& name) const { return dir / "data" / name; }

  MainWindowSetup Setup() {
    MainWindowSetup setup;
    setup.paths = Paths();
    setup.browserFactory = &browsers;
    setup.executablePath = "/opt/sarvex/bin/sarvex";
    setup.messages = &messages;
    for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
      setup.engines.SetHost(*EngineOfNumber(n), "e" + std::to_string(n) + ".test");
    }
    return setup;
  }

  // Builds the window (its create step runs) and, unless told not to, shows it
  // (its show step runs).
  MainWindow& Open(bool show = true) {
    window = std::make_unique<MainWindow>(Setup());
    if (show) {
      window->show();
      QApplication::processEvents();
    }
    return *window;
  }

  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  FakeBrowser* Engine(int n) const { return browsers.ForPage(QString("t%1").arg(n)); }

  bool EngineTabVisible(int n) const {
    auto* pages = Find<QTabWidget>("suiPageControl1");
    return pages->isTabVisible(pages->indexOf(Find<QWidget>(("t" + std::to_string(n)).c_str())));
  }

  FakeBrowserFactory browsers;
  RecordingMessages messages;
  std::unique_ptr<MainWindow> window;
};

}  // namespace sarvex::test
