// How the main window builds the regions of the other subsystems and joins
// them: each gets the window's services and the callbacks it needs, never the
// window itself.

#include <QTimer>

#include "app/harvest_region.h"
#include "app/main_window.h"
#include "categories/ui/category_pages.h"
#include "common/ui/status_panel_bar.h"
#include "desktop/ui/desktop_integration.h"
#include "keywords/ui/keyword_automation.h"
#include "lists/ui/contact_list_page.h"
#include "lists/ui/forum_window.h"
#include "search/ui/page_turner.h"
#include "search/ui/top_panel.h"

namespace sarvex {

// Keywords go into the keyword box and are searched by RunSearch.
void MainWindow::BuildKeywordAutomation() {
  keywords_ =
      new KeywordAutomation({&services_.messages, setup_.paths.dataFolder,
                             [this](const std::string& keyword) { top_->SetKeyword(keyword); },
                             [this] { RunSearch(false); }});
  AddSettingsSection(keywords_);
}

void MainWindow::BuildHarvestRegion() {
  // After the window's widgets: the list and its journal outlive the pages showing them.
  auto* stores = new HarvestStores(services_, this);
  HarvestRegion::Host host{services_,
                           setup_.engines,
                           *stores,
                           resultsPage_,
                           deepSearchPage_,
                           deepSearch_,
                           crawlTimer_,
                           [this](int n) { return EngineKeyword(n); },
                           [this](EnginePages::DocumentCompleteHandler handler) {
                             AddEngineDocumentCompleteHandler(std::move(handler));
                           },
                           [this](QWidget* section) { AddSettingsSection(section); },
                           [this](std::function<void()> step) { AddCloseStep(std::move(step)); }};
  harvest_ = new HarvestRegion(std::move(host), this);
}

// Searches on a category page go to its form, with the window's keyword box,
// status bar and page turning.
void MainWindow::BuildCategoryPages() {
  CategoryPages::Host host{lowerPages_, [this](int page) { return CategoryHostPage(page); },
                           [this] { top_->SetPageButtonsVisible(true); }};
  CategoryFormServices formServices{
      &services_.settings, &services_.browserFactory, [this] { return top_->Keyword(); },
      [this](int site, std::string_view text) {
        statusBar_->ShowBrowserStatus(BrowserRole::CategorySite, site, text);
      },
      [](Browser* browser, std::string_view text) { PageTurner::ClickLinkByText(browser, text); }};
  categories_ = new CategoryPages(std::move(host), std::move(formServices), this);
  SetCategoryFormOpener([pages = categories_](int page, bool allSites, bool searchOnShow) {
    pages->OpenCategoryForm(page, allSites, searchOnShow);
  });
}

// Opened by "发布到论坛" on the contact page, with the harvested contacts.
void MainWindow::BuildForumWindow() {
  forum_ = new ForumWindow({&services_.settings, &services_.browserFactory, &services_.messages,
                            setup_.paths.tempFolder, [this] { return top_->Keyword(); }},
                           this);
  ContactListPage& page = harvest_->ContactPage();
  page.onPublishToForum = [this, &page] {
    PublishContactsToForum(harvest_->Contacts(), page.PublishButton(), *forum_);
  };
}

// "开机后自动启动" sits in the top panel; the tray and the shortcut need the
// window's icon file.
void MainWindow::BuildDesktopIntegration() {
  DesktopIntegrationSetup setup;
  setup.settings = &settings_;
  setup.executablePath = setup_.executablePath;
  setup.iconFile = setup_.paths.dataFolder / "sarvex.png";
  setup.desktopFolder = setup_.desktopFolder;
  setup.trayAvailable = setup_.trayIcon;
  setup.messages = &services_.messages;
  desktop_ = new DesktopIntegration(this, top_->AutoRunBox(), std::move(setup), this);
  AddShowStep([desktop = desktop_] { desktop->OnWindowShown(); });
}

}  // namespace sarvex
