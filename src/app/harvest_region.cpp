/*
 * Builds the harvest side of the main window and routes its pages and results. The constructor
 * creates the outlet, the pipeline over the stores' page files, the result tabs and test browser,
 * the settings section, the output, the job runner and the crawl page. It then registers the
 * engine handler and two close steps. Completed pages of engine browsers and of the test browser
 * enter HarvestCompletedPage, which tags them with their origin and feeds the pipeline. The
 * pipeline answers through WindowOutlet into the output, the job runner and the contact list.
 */
#include "app/harvest_region.h"

#include <QLayout>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/browser.h"
#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/ui/browser_factory.h"
#include "common/ui/file_dialogs.h"
#include "common/ui/message_service.h"
#include "common/ui/status_panel_bar.h"
#include "harvest/frontier/open_crawl_frontier.h"
#include "harvest/ui/deep_crawl_page.h"
#include "harvest/ui/harvest_job_runner.h"
#include "harvest/ui/harvest_settings_section.h"
#include "lists/contact_journal.h"
#include "lists/ui/contact_list_page.h"
#include "lists/ui/text_list_page.h"
#include "search/search_engine_table.h"

namespace sarvex {

// Where the window's pipeline delivers: lines to the harvest output, jobs to the
// job runner, records to the contact list with their page as source.
class HarvestRegion::WindowOutlet : public HarvestOutlet {
 public:
  // Holds the region by reference; the region owns it through outlet_, so it never outlives it.
  explicit WindowOutlet(HarvestRegion& region) : region_(region) {}
  void EmitLine(std::string line, const HarvestSource&) override {
    region_.EmitHarvestLine(std::move(line));
  }
  void StartJob(const HarvestJob& job, const HarvestSource&) override { region_.jobs_->Start(job); }
  void AddContact(ContactRecord record, const HarvestSource& source) override {
    // The source goes with the record so the contact row keeps the page it came from.
    region_.Contacts().Append(std::move(record), &source);
  }

 private:
  HarvestRegion& region_;
};

// outlet_ is declared before pipeline_, so *outlet_ exists when the pipeline takes it; reordering
// those members would hand the pipeline a dangling outlet.
HarvestRegion::HarvestRegion(Host host, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      outlet_(std::make_unique<WindowOutlet>(*this)),
      pipeline_(host_.stores.Files(), *outlet_),
      screenDialogs_(std::make_unique<QtFileDialogs>(host_.resultsPage->window())) {
  setObjectName("harvestRegion");
  const WindowServices& services = host_.services;
  // Result pages come first: the callbacks below set fields on contactPage_, and BuildResultPages
  // needs screenDialogs_, which is already made.
  BuildResultPages();

  options_ = new HarvestSettingsSection(services.messages, services.settings,
                                        services.paths.dataFolder / kHarvestFileName);
  // The index is one of kTextListPage, kContactListPage or kTestAddressPage.
  options_->showResultPage = [this](int page) { resultPages_->setCurrentIndex(page); };
  host_.addSettingsSection(options_);

  // Harvested lines that are not saved to a file go to the text list; notices go to status panel
  // 0.
  output_ = std::make_unique<HarvestOutput>(
      services.paths.dataFolder,
      [this](std::string line) { textList_->AppendLine(std::move(line)); },
      [&status = services.status](const std::string& notice) { status.SetPanelText(0, notice); });
  // Job lines pass through EmitHarvestLine, so "直接存在文件" is read as it is when each line arrives,
  // not when the job started.
  jobs_ = new HarvestJobRunner(
      services.status, [this](std::string line) { EmitHarvestLine(std::move(line)); }, this);

  // Options are fetched through a lambda, so each crawl step sees the current settings.
  crawl_ = new DeepCrawlPage(
      host_.deepSearchPage, host_.crawlBrowser, host_.crawlTimer,
      [this] { return options_->Options(); }, pipeline_);

  host_.addEngineHandler(
      [this](Browser& sender, const PageSnapshot& page) { HarvestCompletedPage(sender, page); });
  contactPage_->onTestAddress = [this](const std::string& address) {
    options_->TickContacts();
    // Clearing the flag lets the test page be harvested when it completes.
    showingSource_ = false;
    testBrowser_->Navigate(address);
  };
  contactPage_->onOpenSource = [this](const std::string& address) {
    // Shown, not harvested again: its rows are in the list already.
    showingSource_ = true;
    resultPages_->setCurrentIndex(kTestAddressPage);
    testBrowser_->Navigate(address);
  };
  // Moves each stored contact's record and source into a row for the page.
  contactPage_->onReadStoredContacts = [](const std::string& where, const std::string& crawlName) {
    std::vector<StoredContactRow> rows;
    for (SourcedContact& contact : ReadStoredContacts(where, crawlName)) {
      rows.push_back({std::move(contact.record), std::move(contact.source)});
    }
    return rows;
  };
  // Lines of jobs still running are bound for the list or "data.txt": wait for them.
  host_.addCloseStep([this] { jobs_->Finish(); });
  contactPage_->SetJournal(&Journal());
  host_.addCloseStep([this] { Journal().Flush(); });
}

HarvestRegion::~HarvestRegion() = default;

void HarvestRegion::BuildResultPages() {
  const WindowServices& services = host_.services;
  QWidget* host = host_.resultsPage;
  resultPages_ = new QTabWidget(host);
  resultPages_->setObjectName("suiPageControl3");
  host->layout()->addWidget(resultPages_);

  textList_ = new TextListPage(*screenDialogs_, services.messages);
  textList_->setObjectName("textListPage");
  resultPages_->addTab(textList_, QString::fromUtf8("常用信息"));
  contactPage_ = new ContactListPage(Contacts(), *screenDialogs_, services.messages);
  contactPage_->setObjectName("contactListPage");
  resultPages_->addTab(contactPage_, QString::fromUtf8("联系方式"));
  auto* testPage = new QWidget;
  testPage->setObjectName("testAddressPage");
  new QVBoxLayout(testPage);
  testPage->layout()->setContentsMargins(0, 0, 0, 0);
  resultPages_->addTab(testPage, QString::fromUtf8("测试网址"));
  // The tabs open on the contact list.
  resultPages_->setCurrentIndex(kContactListPage);

  testBrowser_ = services.browserFactory.Embed(testPage, "CppWebBrowser2").browser;
  testBrowser_->SetRole(BrowserRole::TestAddress);
  testBrowser_->SetSilent(true);
  testBrowser_->onDocumentComplete = [this](Browser& sender, const PageSnapshot& page) {
    // Source pages opened from a row are shown only, since their rows are already listed.
    if (!showingSource_) HarvestCompletedPage(sender, page);
  };
  // The test address has no status panel of its own: why it gave nothing goes
  // to the first one, where the harvest's notices go.
  testBrowser_->onLoadFailed = [&status = services.status](Browser&, PageFailure,
                                                           std::string_view reason) {
    // Guarded keeps an error from the status update inside this handler; the label is GBK, like
    // the other status texts.
    Guarded("test address load failed",
            [&] { status.SetPanelText(0, Gbk("测试网址：") + std::string(reason)); });
  };
}

void HarvestRegion::SetFileDialogs(FileDialogs& dialogs) {
  textList_->SetFileDialogs(dialogs);
  contactPage_->SetFileDialogs(dialogs);
}

void HarvestRegion::EmitHarvestLine(std::string line) {
  // "直接存在文件" is read for each line, so changing it takes effect at the next line.
  output_->EmitHarvestLine(std::move(line), options_->SaveToFile());
}

PageOrigin HarvestRegion::OriginOf(const Browser& sender) const {
  // Any browser that is not an engine page counts as the test address, with no engine and an empty
  // keyword.
  if (sender.Role() != BrowserRole::EnginePage)
    return {HarvestSourceKind::TestAddress, nullptr, {}};
  // The sender's number picks both its engine row and the keyword last sent to it.
  return {HarvestSourceKind::Engine, host_.engines.EngineAt(sender.Number()),
          host_.engineKeyword(sender.Number())};
}

void HarvestRegion::HarvestCompletedPage(Browser& sender, const PageSnapshot& page) {
  // An error from the pipeline ends only this page's harvest.
  Guarded("HarvestCompletedPage", [&] {
    // The page stays as it is for the whole call, whatever events run inside.
    pipeline_.HarvestResultPage(page, OriginOf(sender), options_->Options());
  });
}

}  // namespace sarvex
