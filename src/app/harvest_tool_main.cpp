// sarvex-harvest: the harvester without a window (see --help).
#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "browser/ui/webengine_browser_factory.h"
#include "common/event_pump.h"
#include "common/private_temp_folder.h"
#include "common/version.h"
#include "common/write_all.h"
#include "app/termination_signals.h"
#include "harvest/crawl_store_commands.h"
#include "harvest/harvest_cli.h"
#include "harvest/ui/headless_harvester.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sarvex::HarvestCommandResult parsed = sarvex::ParseHarvestCommand(args);
  std::string usageProblem =
      parsed.command ? sarvex::HarvestCommandUsageProblem(*parsed.command) : parsed.error;
  if (!usageProblem.empty()) {
    std::cerr << "sarvex-harvest: " << usageProblem << "\nTry sarvex-harvest --help.\n";
    return sarvex::kHarvestWrongUsage;
  }
  if (parsed.command->help) {
    if (const int error = sarvex::WriteAll(STDOUT_FILENO, sarvex::HarvestCommandHelp())) {
      std::cerr << "sarvex-harvest: cannot write to standard output: " << std::strerror(error)
                << '\n';
      return sarvex::kHarvestOutputFailed;
    }
    return sarvex::kHarvestEveryPage;
  }
  if (parsed.command->listEngines) {
    std::cout << sarvex::HarvestEngineList();
    return sarvex::kHarvestEveryPage;
  }
  if (parsed.command->version) {
    std::cout << "sarvex-harvest " << sarvex::kVersion << '\n';
    return 0;
  }
  // A stored crawl's counts or contacts: no browser needed.
  if (parsed.command->status || !parsed.command->exportFile.empty()) {
    return sarvex::RunStoredCrawlReport(*parsed.command, STDOUT_FILENO, std::cerr);
  }
  // No window: the browser engine renders off screen. Run by root, its sandbox
  // cannot start.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  }
  // A crawl goes from site to site in each browser page, and the engine starts a
  // page process for each new site: that start costs more than the page. The
  // harvester's profile keeps nothing of anyone's, so one process for each
  // browser page serves every site (switches given in the variable come after
  // these and win).
  if (parsed.command->crawl) {
    const QByteArray shared = "--disable-site-isolation-trials --renderer-process-limit=" +
                              QByteArray::number(parsed.command->parallel);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", shared + ' ' + qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
  }
  // The engine's reports on its own set-up are no concern of a harvest: standard
  // error carries the harvest's own messages only, unless asked otherwise.
  if (!parsed.command->verbose) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  }
  QCoreApplication::setApplicationName("sarvex-harvest");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  sarvex::SetEventPump([] { QCoreApplication::processEvents(); });
  // Page files of harvests that were killed go before this one makes its own.
  sarvex::RemoveStaleTempFolders(std::filesystem::temp_directory_path(), "sarvex-");
  // Keeps nothing, and fetches nothing that only shows: no one sees its pages.
  sarvex::WebEngineBrowserFactory browsers{QString(), sarvex::PageParts::Harvested};
  sarvex::HeadlessHarvester harvester(*parsed.command, browsers, STDOUT_FILENO, std::cerr);
  // A crawl stopped by a signal gives back its pages under way and writes what
  // it found; a harvest of given pages ends as any program does.
  if (parsed.command->crawl) sarvex::CallOnTerminationSignals([&] { harvester.Stop(); });
  return harvester.Run();
}
