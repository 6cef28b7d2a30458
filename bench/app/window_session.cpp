/*
 * Builds a main window whose engines all load from a private fixture server, and counts engine
 * pages as they complete. The constructor points each engine's host at the server and hooks a
 * completion handler that marks each engine once in `done_` and bumps `completed_`. SearchAll
 * clears both, types the keyword, presses the search button, then pumps events until every engine
 * has completed or the timeout passes.
 */
#include "window_session.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "common/event_pump.h"

namespace sarvex::bench {

void InitLikeMain() {
  QApplication::setStyle("Fusion");
  SetEventPump([] { QCoreApplication::processEvents(); });
}

WindowSession::WindowSession() : browsers_(QString::fromStdString((dir_ / "browser").string())) {
  std::filesystem::create_directories(dir_ / "tmp");
  MainWindowSetup setup;
  setup.paths = {dir_ / "config" / "settings.db", dir_ / "data", dir_ / "tmp"};
  setup.browserFactory = &browsers_;
  setup.executablePath = QCoreApplication::applicationFilePath().toStdString();
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    setup.engines.SetHost(*EngineOfNumber(n), server_.Host().toStdString());
  }
  window_ = std::make_unique<MainWindow>(std::move(setup));
  // `done_` is indexed by engine number, 1 to kEngineCount, with slot 0 unused. A second
  // completion from the same engine is not counted twice, so `completed_` reaches kEngineCount
  // only when every engine has finished.
  window_->AddEngineDocumentCompleteHandler([this](Browser& browser, const PageSnapshot&) {
    const int n = browser.Number();
    if (n >= 1 && n <= SearchEngineTable::kEngineCount && !done_[n]) {
      done_[n] = true;
      ++completed_;
    }
  });
}

// The window is released first, before the browser factory, fixture server and scratch folder it
// was built on.
WindowSession::~WindowSession() { window_.reset(); }

bool WindowSession::SearchAll(const QString& keyword, int timeoutMs) {
  // These are cleared before the click, so only completions from this press are counted toward the
  // total.
  done_.fill(false);
  completed_ = 0;
  window_->findChild<QComboBox*>("theKey")->setEditText(keyword);
  window_->findChild<QPushButton*>("suiButton2")->click();
  return test::WaitUntil([this] { return completed_ == SearchEngineTable::kEngineCount; },
                         timeoutMs);
}

}  // namespace sarvex::bench
