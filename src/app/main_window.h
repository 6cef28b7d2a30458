#pragma once
// The main window: the keyword box and search buttons at the top, the
// lower page control (page "常用" with the engine pages, the harvested content,
// the settings and the deep search; pages 1..13 hosting the category forms) and
// the status bar. It owns the services its regions share and wires the regions
// together; each region is its own class in its subsystem and gets from the
// window only what it is handed here (main_window_regions.cpp).

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_paths.h"
#include "common/settings_store.h"
#include "common/ui/browser_factory.h"
#include "common/ui/window_services.h"
#include "keywords/keyword_files.h"
#include "search/search_engine_table.h"
#include "search/ui/engine_pages.h"
#include "search/ui/search_controller.h"

class QTabWidget;
class QTimer;
class QVBoxLayout;

namespace sarvex {

class Browser;
class CategoryPages;
class DesktopIntegration;
class HarvestRegion;
class KeywordAutomation;
class MessageService;
class PageTurner;
class StatusPanelBar;
class SwitchStrip;
class ForumWindow;
class TopPanel;

// What the main window is built from. main() passes the real ones; tests pass
// scratch folders, the fake browser factory and a recording message service.
struct MainWindowSetup {
  AppPaths paths;
  BrowserFactory* browserFactory = nullptr;  // required; outlives the window
  SearchEngineTable engines = SearchEngineTable::Default();
  std::string executablePath;          // written with the toolbar button's values
  MessageService* messages = nullptr;  // message boxes when null
  // Where every start puts the desktop shortcut (none when empty), and whether
  // the window has a tray icon.
  std::filesystem::path desktopFolder;
  bool trayIcon = false;
};

// The size the window opens at without a kept one: `needed` (every tab caption
// and status panel readable) within the screen's free area (less room for the
// frame), never below the classic 804 x 566.
QSize WindowOpeningSize(QSize needed, QSize screen);

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kCategoryPageCount = 13;

  explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  const MainWindowSetup& Setup() const { return setup_; }
  SettingsStore& Settings() { return settings_; }
  StatusPanelBar& Status() { return *statusBar_; }

  // Search and page turning.
  void RunSearch(bool searchAll);
  bool SearchAll() const;
  void ClickLinkByText(Browser* browser, std::string_view text);
  void SetCategoryFormOpener(SearchController::CategoryFormOpener opener);

  // The engine browsers 1..11.
  Browser* EngineBrowser(int n) const;
  // The keyword of the last search sent to engine n (GBK).
  std::string EngineKeyword(int n) const;
  void AddEngineDocumentCompleteHandler(EnginePages::DocumentCompleteHandler handler);

  // Regions of the search subsystem.
  TopPanel& Top() const { return *top_; }
  EnginePages& Engines() const { return *enginePages_; }

  // The harvesting regions: result pages (text list, contact list), harvest
  // options, deep crawl.
  HarvestRegion& Harvest() const { return *harvest_; }

  // The category pages with their one form, the keyword automation, the forum
  // window and the desktop ties.
  CategoryPages& Categories() const { return *categories_; }
  KeywordAutomation& Keywords() const { return *keywords_; }
  ForumWindow& Forum() const { return *forum_; }
  DesktopIntegration& Desktop() const { return *desktop_; }

  // Containers later regions fill.
  QWidget* ResultsPage() const { return resultsPage_; }        // "提取的内容"
  QWidget* DeepSearchPage() const { return deepSearchPage_; }  // "Kaldrin"
  QWidget* CategoryHostPage(int page) const;                   // 1..13
  QTabWidget* LowerPages() const { return lowerPages_; }
  QTabWidget* UpperPages() const { return upperPages_; }
  // Appends a section to the settings page "设置", below those already there.
  void AddSettingsSection(QWidget* section);

  // Extra steps run, each behind its own guard, at the end of the show step
  // (when the window is first shown) and of the close step.
  void AddShowStep(std::function<void()> step);
  void AddCloseStep(std::function<void()> step);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadBanner();
  void BuildWindow();
  QWidget* BuildSettingsPage();
  // The regions of other subsystems, each given what it needs of the window.
  void BuildKeywordAutomation();
  void BuildHarvestRegion();
  void BuildCategoryPages();
  void BuildForumWindow();
  void BuildDesktopIntegration();
  void RunCreateStep();
  void RunShowStep();
  void RunCloseStep();
  void ReportSettingsFailure(const std::string& reason);
  // The size and position of the last run, from the settings store; else a
  // size where every tab caption and status panel can be read, within the
  // screen. Kept again by the close step.
  void PlaceWindow();
  QSize OpeningSize() const;
  void KeepWindowPlace();
  void ExportIconFile();
  void LoadKeywordFiles();
  void SaveKeywordFiles();
  void OnLowerPageChanged(int index);
  void OnUpperPageChanged(int index);
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnUpperPagesEntered();

  MainWindowSetup setup_;
  SettingsStore settings_;
  std::unique_ptr<MessageService> ownMessages_;
  StatusPanelBar* statusBar_;
  WindowServices services_;

  KeywordListFile historyFile_;

  // The window is "FMain"; its parts and the objectName each carries (the
  // regions list their own controls in their headers):
  TopPanel* top_ = nullptr;            // "suiPanel1"
  QTabWidget* lowerPages_ = nullptr;   // "suiPageControl2", its page "常用" "suiTabSheet14"
  QTabWidget* upperPages_ = nullptr;   // "suiPageControl1"
  QWidget* resultsPage_ = nullptr;     // "st"
  QWidget* settingsPage_ = nullptr;    // "suiTabSheet10"
  QWidget* deepSearchPage_ = nullptr;  // "suiTabSheet1"
  SwitchStrip* switches_ = nullptr;    // "switchStrip"
  EmbeddedBrowser deepSearch_;         // its view "CppWebBrowser1"
  Browser* banner_ = nullptr;          // its view "CppWebBrowser4"
  QTimer* crawlTimer_ = nullptr;       // "Timer3"
  // Category page k (1..13): the hostPageName of its facts, "suiTabSheet<14 + k>".
  std::array<QWidget*, kCategoryPageCount> categoryPages_{};

  QVBoxLayout* settingsSections_ = nullptr;
  EnginePages* enginePages_ = nullptr;
  SearchController* search_ = nullptr;
  PageTurner* pageTurner_ = nullptr;
  HarvestRegion* harvest_ = nullptr;
  CategoryPages* categories_ = nullptr;
  KeywordAutomation* keywords_ = nullptr;
  ForumWindow* forum_ = nullptr;
  DesktopIntegration* desktop_ = nullptr;

  std::vector<std::function<void()>> showSteps_;
  std::vector<std::function<void()>> closeSteps_;
  bool shown_ = false;
  bool bannerStarted_ = false;  // after the first paint
};

}  // namespace sarvex
