#pragma once
// Base of the end-to-end window tests: the real browser engine (off the record)
// and the fixture server, shared by every test of a suite, and a fresh window
// with scratch folders for each test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "browser/ui/webengine_browser_factory.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {

class EndToEndWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new FixtureServer;
    browsers_ = new WebEngineBrowserFactory(QString());  // off the record
  }
  static void TearDownTestSuite() {
    delete browsers_;
    browsers_ = nullptr;
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override { server_->ClearRequests(); }
  void TearDown() override { window_.reset(); }

  // Scratch folders, the shared browsers, the recorded messages and, unless
  // told otherwise, every engine host pointed at the fixture server.
  MainWindowSetup Setup(bool enginesOnServer = true) {
    MainWindowSetup setup;
    setup.paths = {dir_ / "settings.db", dir_ / "data", dir_ / "tmp"};
    std::filesystem::create_directories(setup.paths.tempFolder);
    setup.browserFactory = browsers_;
    setup.messages = &messages_;
    if (enginesOnServer) {
      for (int n = 1; EngineOfNumber(n); ++n) {
        setup.engines.SetHost(*EngineOfNumber(n), server_->Host().toStdString());
      }
    }
    return setup;
  }

  template <typename T>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromUtf8(name));
  }

  // The path and query of every request the server received, in order.
  static std::vector<std::string> Targets() { return server_->Targets(); }

  static inline FixtureServer* server_ = nullptr;
  static inline WebEngineBrowserFactory* browsers_ = nullptr;
  ScratchDir dir_;
  RecordingMessages messages_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace sarvex::test
