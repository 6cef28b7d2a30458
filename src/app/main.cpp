// Sarvex: one keyword to many search engines, every result page harvested.
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include "app/chinese_locale.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/termination_signals.h"
#include "browser/ui/webengine_browser_factory.h"
#include "common/app_paths.h"
#include "common/event_pump.h"
#include "common/private_temp_folder.h"
#include "common/version.h"
#include "desktop/ui/desktop_integration.h"

namespace {

std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location) {
  return std::filesystem::path(QStandardPaths::writableLocation(location).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window or browser exists, so it works without a display.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "sarvex " << sarvex::kVersion << '\n';
    return 0;
  }
  // The browser engine's report on its own set-up (two dozen lines at every
  // start) is for --verbose only.
  const bool verbose = std::any_of(
      argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--verbose") == 0; });
  if (!verbose) QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false"));
  sarvex::UseChineseSystemLocale();
  QCoreApplication::setApplicationName("Sarvex");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  sarvex::GuardedApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  try {
    if (!sarvex::UseChineseLocale(app)) {
      std::cerr << "sarvex: Qt's Chinese translations are not installed (qt6-translations-l10n)\n";
    }
    sarvex::SetEventPump([] { QCoreApplication::processEvents(); });
    sarvex::ExitEventLoopOnTerminationSignals();
    // What killed runs of the program left in the temp folder (page files, a
    // half-made workbook) goes before this run makes its own.
    sarvex::RemoveStaleTempFolders(std::filesystem::temp_directory_path(), "sarvex-");
    const sarvex::PrivateRunFolder runFolder;
    sarvex::WebEngineBrowserFactory browsers(
        sarvex::WebEngineBrowserFactory::DefaultStorageFolder());
    sarvex::MainWindowSetup setup;
    setup.paths.settingsFile = StandardFolder(QStandardPaths::AppConfigLocation) / "settings.db";
    setup.paths.dataFolder = StandardFolder(QStandardPaths::AppLocalDataLocation);
    setup.paths.tempFolder = runFolder.Path();
    setup.browserFactory = &browsers;
    setup.executablePath = QCoreApplication::applicationFilePath().toStdString();
    setup.desktopFolder = sarvex::UserDesktopFolder();
    setup.trayIcon = QSystemTrayIcon::isSystemTrayAvailable();
    sarvex::MainWindow window(std::move(setup));
    window.show();
    return sarvex::RunEventLoopUnlessTerminated();
  } catch (const std::exception& error) {
    std::cerr << "sarvex: " << error.what() << '\n';
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                          QString::fromLocal8Bit(error.what()));
    return 1;
  }
}
