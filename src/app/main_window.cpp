/*
 * Builds the main window and runs its three life steps. The constructor binds the shared services
 * (settings store, message service, status bar, browser factory). BuildWindow then lays out the
 * top panel, the two tab controls and the embedded browsers, and hands each region callbacks into
 * the window. PlaceWindow sizes the window, and RunCreateStep loads the icon and keyword files.
 * The show step runs on the first showEvent, and the banner and engines start after the first
 * paint. The close step runs in closeEvent and deletes the data Temp folder, saves the keyword
 * lists and keeps the window geometry. Each part runs under Guarded with its own label, so one
 * failing part does not stop the rest.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "categories/category_form_facts.h"
#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/line_file.h"
#include "common/ui/browser_factory.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "common/ui/status_panel_bar.h"
#include "common/ui/tab_pages.h"
#include "common/version.h"
#include "desktop/icon_file.h"
#include "desktop/toolbar_button.h"
#include "keywords/ui/keyword_automation.h"
#include "search/ui/engine_choice_section.h"
#include "search/ui/page_turner.h"
#include "search/ui/switch_strip.h"
#include "search/ui/top_panel.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitAppResources() { Q_INIT_RESOURCE(sarvex); }

namespace sarvex {
namespace {

// The floor of every computed opening size in WindowOpeningSize; the height is also what
// OpeningSize asks for.
constexpr int kClientWidth = 804;
constexpr int kClientHeight = 566;
// With kMinimumHeight, the smallest size setMinimumSize lets the user shrink the window to.
constexpr int kMinimumWidth = 130;
// Room around the tab bars and the status bar inside the window, and for the
// window's frame on the screen.
constexpr int kTabBarMargin = 8;
// Subtracted from the screen's free area in WindowOpeningSize; OpeningSize adds it back to
// `needed` when no screen is known, so that the subtraction leaves `needed` as it was.
constexpr QSize kFrameRoom{16, 48};
// Where the window's size and position are kept between runs (Qt's geometry,
// in base64).
constexpr std::string_view kWindowKey = "\\SOFTWARE\\Tolm\\Window";
// The value name under kWindowKey: PlaceWindow reads it and KeepWindowPlace writes it.
constexpr std::string_view kGeometryName = "Geometry";
constexpr int kMinimumHeight = 50;
constexpr int kCrawlTimerMs = 30000;
// Qt resource paths, readable only after InitAppResources has run in the constructor.
constexpr const char* kIconResource = ":/sarvex/sarvex.png";
constexpr const char* kBannerResource = ":/sarvex/banner.html";
constexpr const char* kMakerAddressAndName = "https://sarvex.app Sarvex";
constexpr const char* kHint = "如果要提取信息 先要把设置里面的提取项打开";

// Throws during member initialisation, before services_ binds a reference to the factory.
BrowserFactory& RequireFactory(BrowserFactory* factory) {
  if (!factory) throw std::invalid_argument("the main window needs a browser factory");
  return *factory;
}

// Reads a whole resource into a byte string, and throws if it cannot be opened, so the caller's
// guard reports the name.
std::string ResourceBytes(const char* name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no resource ") + name);
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A parentless page whose vertical layout has no margins, so the one widget added later fills it;
// addTab or a layout reparents the page.
QWidget* MakePage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return page;
}

}  // namespace

// Initialisers run in declaration order: setup_ is moved in first, so the later initialisers read
// setup_ and never the moved-from parameter. ownMessages_ exists only when the setup gave no
// message service, and services_ binds whichever one there is.
MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      settings_(setup_.paths.settingsFile),
      ownMessages_(setup_.messages ? nullptr : std::make_unique<BoxMessageService>(this)),
      statusBar_(new StatusPanelBar(this)),
      services_{settings_, RequireFactory(setup_.browserFactory), setup_.paths, *statusBar_,
                setup_.messages ? *setup_.messages : *ownMessages_},
      historyFile_(setup_.paths.dataFolder / kKeywordHistoryFileName) {
  InitAppResources();
  // The handler may fire at any later write, so its report is guarded like any other step.
  settings_.SetFailureHandler([this](const std::string& reason) {
    Guarded("settings store", [&] { ReportSettingsFailure(reason); });
  });
  // The order matters: OpeningSize measures the tab bars that BuildWindow makes, and RunCreateStep
  // uses top_ and keywords_.
  BuildWindow();
  PlaceWindow();
  RunCreateStep();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildWindow() {
  setObjectName("FMain");
  setWindowTitle(QString::fromUtf8("Sarvex  ") + QString::fromUtf8(kMakerAddressAndName) + " " +
                 QString::fromUtf8(kVersion) + " " + QString::fromUtf8(kHint));
  setWindowIcon(QIcon(kIconResource));
  setMinimumSize(kMinimumWidth, kMinimumHeight);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  top_ = new TopPanel(central, central);
  column->addWidget(top_);
  lowerPages_ = new TabPages(central);
  lowerPages_->setObjectName("suiPageControl2");
  lowerPages_->setTabPosition(QTabWidget::South);
  column->addWidget(lowerPages_, 1);
  setCentralWidget(central);
  setStatusBar(statusBar_);

  QWidget* common = MakePage("suiTabSheet14");
  upperPages_ = new TabPages(common);
  upperPages_->setObjectName("suiPageControl1");
  common->layout()->addWidget(upperPages_);
  lowerPages_->addTab(common, QString::fromUtf8("常用"));
  // Lower tab 0 is "常用"; each category form adds a tab after it. A form whose pageIndex lies
  // outside 1..13 still gets its tab, but no slot, so CategoryHostPage never returns it.
  for (const CategoryFormFacts& form : CategoryForms()) {
    QWidget* page = MakePage(QString::fromStdString(form.hostPageName));
    lowerPages_->addTab(page, FromGbk(form.pageCaption));
    if (form.pageIndex >= 1 && form.pageIndex <= kCategoryPageCount) {
      categoryPages_[form.pageIndex - 1] = page;
    }
  }

  resultsPage_ = MakePage("st");
  upperPages_->addTab(resultsPage_, QString::fromUtf8("提取的内容"));
  enginePages_ = new EnginePages(upperPages_, setup_.engines, services_, this);
  // The callback reaches enginePages_ only when a switch changes, and enginePages_ is already set
  // here.
  switches_ = new SwitchStrip(setup_.engines, settings_, [this](int n, bool visible) {
    enginePages_->SetPageVisible(n, visible);
  });
  // BuildSettingsPage puts switches_ at the top of the settings column, so switches_ must be built
  // first.
  settingsPage_ = BuildSettingsPage();
  upperPages_->addTab(settingsPage_, QString::fromUtf8("设置"));
  deepSearchPage_ = MakePage("suiTabSheet1");
  upperPages_->addTab(deepSearchPage_, QStringLiteral("Kaldrin"));
  upperPages_->setCurrentWidget(enginePages_->Page(2));

  // The deep search browser fills the "Kaldrin" page; its status text goes to the status bar.
  deepSearch_ = services_.browserFactory.Embed(deepSearchPage_, "CppWebBrowser1");
  deepSearch_.browser->SetRole(BrowserRole::Crawl);
  deepSearch_.browser->onStatusTextChange = [this](Browser& browser, std::string_view text) {
    Guarded("crawl status text", [&] { statusBar_->ShowBrowserStatus(browser, text); });
  };

  // Only the banner's browser is kept from the embedding; its scroll bars are hidden after each
  // document completes.
  banner_ = services_.browserFactory.Embed(top_->BannerPanel(), "CppWebBrowser4").browser;
  banner_->onDocumentComplete = [](Browser& browser, const PageSnapshot&) {
    Guarded("banner page completed", [&] { browser.HideScrollBars(); });
  };

  // The lambdas read the current lower page and write status panel 0 when the controller calls
  // them, not now.
  search_ = new SearchController(
      setup_.engines, services_.messages, *top_, *switches_, *enginePages_,
      [this] { return lowerPages_->currentIndex(); },
      [this](const std::string& text) { statusBar_->SetPanelText(0, text); }, this);
  // Row kCrawlPageTurnRow turns the deep search browser; every other row turns the engine browser
  // with that number.
  PageTurner::Rows rows{[this](int row) {
                          return row == SearchEngineTable::kCrawlPageTurnRow ? deepSearch_.browser
                                                                             : EngineBrowser(row);
                        },
                        [this] { return switches_->PageTurnStates(); },
                        [this] { return SearchAll(); },
                        [this](int row) { return enginePages_->WaitsForUser(row); }};
  pageTurner_ = new PageTurner(setup_.engines, std::move(rows), this);
  // Sections go below the switch strip in insertion order: auto paging first, then engine choice,
  // then those the later regions add.
  AddSettingsSection(pageTurner_->CreateAutoPagingSection(settingsPage_));
  auto* engineChoice = new EngineChoiceSection(*enginePages_, setup_.engines, settingsPage_);
  AddSettingsSection(engineChoice);
  // When an engine is carried onto page n, both the switch strip and the engine choice section
  // show it.
  enginePages_->onEngineCarried = [this, engineChoice](int n) {
    switches_->ShowEngine(n, *setup_.engines.EngineAt(n));
    engineChoice->ShowCarried(n);
  };

  BuildKeywordAutomation();

  crawlTimer_ = new QTimer(this);
  crawlTimer_->setObjectName("Timer3");
  crawlTimer_->setInterval(kCrawlTimerMs);
  crawlTimer_->start();

  connect(top_, &TopPanel::searchRequested, this, &MainWindow::RunSearch);
  connect(top_, &TopPanel::nextPageRequested, pageTurner_, &PageTurner::TurnToNextPage);
  connect(top_, &TopPanel::previousPageRequested, pageTurner_, &PageTurner::TurnToPreviousPage);
  connect(lowerPages_, &QTabWidget::currentChanged, this, &MainWindow::OnLowerPageChanged);
  connect(upperPages_, &QTabWidget::currentChanged, this, &MainWindow::OnUpperPageChanged);
  connect(qApp, &QApplication::focusChanged, this, &MainWindow::OnFocusChanged);

  BuildHarvestRegion();
  BuildCategoryPages();
  BuildForumWindow();
  BuildDesktopIntegration();
}

// A frameless scroll area holding one column: the switch strip, then a stretch that keeps the
// sections at the top.
QWidget* MainWindow::BuildSettingsPage() {
  QWidget* page = MakePage("suiTabSheet10");
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  settingsSections_ = new QVBoxLayout(content);
  settingsSections_->addWidget(switches_);
  settingsSections_->addStretch(1);
  scroll->setWidget(content);
  page->layout()->addWidget(scroll);
  return page;
}

void MainWindow::AddSettingsSection(QWidget* section) {
  // Inserts just above the trailing stretch: with only the strip and the stretch (count 2), the
  // section goes to index 1, below the strip.
  settingsSections_->insertWidget(settingsSections_->count() - 1, section);
}

QWidget* MainWindow::CategoryHostPage(int page) const {
  // Page k sits at index k-1; any other number gives null.
  return page >= 1 && page <= kCategoryPageCount ? categoryPages_[page - 1] : nullptr;
}

void MainWindow::AddShowStep(std::function<void()> step) { showSteps_.push_back(std::move(step)); }

void MainWindow::AddCloseStep(std::function<void()> step) {
  closeSteps_.push_back(std::move(step));
}

void MainWindow::RunSearch(bool searchAll) { search_->RunSearch(searchAll); }

bool MainWindow::SearchAll() const { return search_->SearchAll(); }

void MainWindow::ClickLinkByText(Browser* browser, std::string_view text) {
  PageTurner::ClickLinkByText(browser, text);
}

void MainWindow::SetCategoryFormOpener(SearchController::CategoryFormOpener opener) {
  search_->SetCategoryFormOpener(std::move(opener));
}

Browser* MainWindow::EngineBrowser(int n) const { return enginePages_->EngineBrowser(n); }

std::string MainWindow::EngineKeyword(int n) const { return enginePages_->Keyword(n); }

void MainWindow::AddEngineDocumentCompleteHandler(EnginePages::DocumentCompleteHandler handler) {
  enginePages_->AddDocumentCompleteHandler(std::move(handler));
}

// Each step is guarded on its own: a data folder that cannot be written must not
// leave the keyword files unloaded, or the close step would save empty lists.
void MainWindow::RunCreateStep() {
  // The icon file comes first, since the toolbar button is registered with that exported icon's
  // path.
  Guarded("create step: icon file", [&] { ExportIconFile(); });
  Guarded("create step: toolbar button", [&] {
    const std::string iconPath = (setup_.paths.dataFolder / kIconFileName).string();
    RegisterToolbarButton(settings_, "Sarvex", Utf8ToGbk(iconPath),
                          Utf8ToGbk(setup_.executablePath));
  });
  LoadKeywordFiles();
  // Runs after the loading, so the first list exists before it is ticked.
  Guarded("create step: word list ticks", [&] { keywords_->TickFirstList(); });
}

// The store keeps working from memory; the user learns once that changes will
// not outlast this run.
void MainWindow::ReportSettingsFailure(const std::string& reason) {
  // The text is GBK, for both the status panel and the warning.
  const std::string text = Gbk("设置无法保存: ") + Utf8ToGbk(reason);
  statusBar_->SetPanelText(0, text);
  services_.messages.Warn(text);
}

QSize WindowOpeningSize(QSize needed, QSize screen) {
  // The screen bound is applied before the floor, so the floor wins. Example: needed 900x566 on a
  // 800x600 screen is bounded to 784x552 (the screen less 16x48), then expanded to 804x566.
  return needed.boundedTo(screen - kFrameRoom).expandedTo(QSize(kClientWidth, kClientHeight));
}

void MainWindow::PlaceWindow() {
  Guarded("window place", [&] {
    const std::string kept = settings_.ReadSetting(kGeometryName, kWindowKey);
    // An empty or unreadable kept value falls through to the computed size.
    if (!kept.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(kept)))) {
      return;
    }
    resize(OpeningSize());
  });
}

QSize MainWindow::OpeningSize() const {
  int panels = 0;
  for (int n = 0; n < kStatusPanelCount; ++n) panels += StatusPanelWidth(n);
  // Width: the widest of the summed status panels and the two tab bars' hints, plus kTabBarMargin.
  const QSize needed(std::max({panels, upperPages_->tabBar()->sizeHint().width(),
                               lowerPages_->tabBar()->sizeHint().width()}) +
                         kTabBarMargin,
                     kClientHeight);
  const QScreen* shown = screen();
  return WindowOpeningSize(needed, shown ? shown->availableGeometry().size() : needed + kFrameRoom);
}

void MainWindow::KeepWindowPlace() {
  settings_.WriteSetting(kGeometryName, saveGeometry().toBase64().toStdString(), kWindowKey);
}

void MainWindow::ExportIconFile() {
  // The data folder is made first because the icon is written into it; ThrowIfFailed turns a
  // failed write into a throw for the caller's guard.
  std::filesystem::create_directories(setup_.paths.dataFolder);
  ThrowIfFailed(
      WriteIconFile(setup_.paths.dataFolder / kIconFileName, ResourceBytes(kIconResource)));
}

void MainWindow::LoadKeywordFiles() {
  // History loads under its own guard, so a bad history file does not stop the word lists from
  // loading.
  Guarded("create step: keyword history", [&] {
    std::vector<std::string> lines;
    ThrowIfFailed(historyFile_.Load(lines));
    top_->SetHistory(std::move(lines));
  });
  keywords_->LoadWordListFiles();
}

void MainWindow::RunShowStep() {
  banner_->SetSilent(true);
  Guarded("show step: deep search", [&] { deepSearch_.browser->SetSilent(true); });
  switches_->RestoreEngineSwitches();
  // Each engine browser is silenced under its own guard, so one failing engine does not skip the
  // rest.
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    Guarded("show step: engine browsers", [&] { EngineBrowser(n)->SetSilent(true); });
  }
  // The regions' show steps run last, in the order they were added.
  for (std::size_t i = 0; i < showSteps_.size(); ++i) Guarded("show step", showSteps_[i]);
}

void MainWindow::RunCloseStep() {
  // A Temp folder that cannot be deleted is reported, and the keyword files and the geometry are
  // still saved after it.
  Guarded("close step: Temp", [&] {
    if (!DeleteDataTempFolder(setup_.paths.dataFolder)) {
      throw std::runtime_error("cannot delete " + DataTempFolder(setup_.paths.dataFolder).string());
    }
  });
  SaveKeywordFiles();
  Guarded("close step: window place", [&] { KeepWindowPlace(); });
  for (std::size_t i = 0; i < closeSteps_.size(); ++i) Guarded("close step", closeSteps_[i]);
}

void MainWindow::SaveKeywordFiles() {
  Guarded("close step: keyword history",
          [&] { ThrowIfFailed(historyFile_.Save(top_->History())); });
  keywords_->SaveWordListFiles();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent comes again after each hide; shown_ limits the show step to the first one.
  if (shown_) return;
  shown_ = true;
  RunShowStep();
}

// The banner's page starts the browser engine, which takes longer than the
// whole window: it loads once the window has been painted. The engine pages'
// engines start then too, ahead of the first search.
void MainWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // Only the first paint starts the banner and engines. The zero-delay timer runs them once
  // control is back in the event loop, after the paint has finished.
  if (bannerStarted_) return;
  bannerStarted_ = true;
  QTimer::singleShot(0, this, [this] {
    Guarded("show step: banner", [&] { LoadBanner(); });
    Guarded("show step: engines", [&] { enginePages_->StartEngines(); });
  });
}

void MainWindow::LoadBanner() {
  // The banner is written into this run's temp folder and opened from there by its path in GBK.
  const std::filesystem::path page = setup_.paths.tempFolder / "banner.html";
  ThrowIfFailed(WriteFileAtomic(page, ResourceBytes(kBannerResource)));
  banner_->Navigate(Utf8ToGbk(page.string()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close step runs on every close that reaches this window, before the close is accepted.
  RunCloseStep();
  event->accept();
}

void MainWindow::OnLowerPageChanged(int index) {
  Guarded("OnLowerPageChanged", [&] {
    // Every page change hides the page-turning buttons; only tab 0, "常用", shows them again.
    top_->SetPageButtonsVisible(false);
    if (index == 0) top_->SetPageButtonsVisible(true);
  });
}

// "提取的内容" shown: the page-turning buttons appear.
void MainWindow::OnUpperPageChanged(int index) {
  Guarded("OnUpperPageChanged", [&] {
    if (upperPages_->widget(index) == resultsPage_) top_->SetPageButtonsVisible(true);
  });
}

void MainWindow::OnFocusChanged(QWidget* old, QWidget* now) {
  const auto inUpperPages = [this](QWidget* widget) {
    return widget && (widget == upperPages_ || upperPages_->isAncestorOf(widget));
  };
  // Fires only when focus moves into the upper pages from outside them, not on moves within them.
  if (inUpperPages(now) && !inUpperPages(old)) OnUpperPagesEntered();
}

void MainWindow::OnUpperPagesEntered() {
  Guarded("OnUpperPagesEntered", [&] { top_->HideSuggestions(); });
}

}  // namespace sarvex
