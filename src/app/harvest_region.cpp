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
#include "harvest/page_harvester.h"
#include "harvest/ui/deep_crawl_page.h"
#include "harvest/ui/harvest_job_runner.h"
#include "harvest/ui/harvest_settings_section.h"
#include "lists/contact_journal.h"
#include "lists/ui/contact_list_page.h"
#include "lists/ui/text_list_page.h"
#include "search/search_engine_table.h"

namespace sarvex {
namespace {

// The page as a source of this kind, harvested now.
HarvestSource PageSource(HarvestSourceKind kind, const PageSnapshot& page) {
  HarvestSource source;
  source.kind = kind;
  source.address = page.address;
  source.time = HarvestTimeNow();
  return source;
}

}  // namespace

// What a harvester finds on one page, delivered to the window: lines to the
// harvest output, jobs to the job runner, records to the contact list with the
// page as their source. One per page: events pumped while a page is harvested
// may harvest another.
class HarvestRegion::WindowSink : public HarvestSink {
 public:
  WindowSink(HarvestRegion& region, HarvestSource source)
      : region_(region), source_(std::move(source)) {}
  void EmitLine(std::string line) override { region_.EmitHarvestLine(std::move(line)); }
  void StartJob(const HarvestJob& job) override { region_.jobs_->Start(job); }
  void AddContact(ContactRecord record) override {
    region_.contacts_.Append(std::move(record), &source_);
  }

 private:
  HarvestRegion& region_;
  const HarvestSource source_;
};

HarvestRegion::HarvestRegion(Host host, QObject* parent)
    : QObject(parent),
      host_(std::move(host)),
      files_(host_.services.paths.tempFolder),
      screenDialogs_(std::make_unique<QtFileDialogs>(host_.resultsPage->window())) {
  setObjectName("harvestRegion");
  const WindowServices& services = host_.services;
  BuildResultPages();

  options_ = new HarvestSettingsSection(services.messages, services.settings,
                                        services.paths.dataFolder / kHarvestFileName);
  options_->showResultPage = [this](int page) { resultPages_->setCurrentIndex(page); };
  host_.addSettingsSection(options_);

  output_ = std::make_unique<HarvestOutput>(
      services.paths.dataFolder,
      [this](std::string line) { textList_->AppendLine(std::move(line)); },
      [&status = services.status](const std::string& notice) { status.SetPanelText(0, notice); });
  jobs_ = new HarvestJobRunner(
      services.status, [this](std::string line) { EmitHarvestLine(std::move(line)); }, this);

  crawl_ = new DeepCrawlPage(
      host_.deepSearchPage, host_.crawlBrowser, host_.crawlTimer,
      [this] { return options_->Options(); }, files_,
      [this](const PageSnapshot& page) -> std::unique_ptr<HarvestSink> {
        return std::make_unique<WindowSink>(*this, PageSource(HarvestSourceKind::Crawl, page));
      });

  host_.addEngineHandler(
      [this](Browser& sender, const PageSnapshot& page) { HarvestCompletedPage(sender, page); });
  contactPage_->onTestAddress = [this](const std::string& address) {
    options_->TickContacts();
    showingSource_ = false;
    testBrowser_->Navigate(address);
  };
  contactPage_->onOpenSource = [this](const std::string& address) {
    // Shown, not harvested again: its rows are in the list already.
    showingSource_ = true;
    resultPages_->setCurrentIndex(kTestAddressPage);
    testBrowser_->Navigate(address);
  };
  // Lines of jobs still running are bound for the list or "data.txt": wait for them.
  host_.addCloseStep([this] { jobs_->Finish(); });
  StartJournal();
}

// Every row of the contact list is kept in the data folder as it comes; a
// journal that cannot keep them says so, and harvesting goes on without it.
void HarvestRegion::StartJournal() {
  const WindowServices& services = host_.services;
  journal_ = std::make_unique<ContactJournal>(
      services.paths.dataFolder / kContactJournalFileName,
      [this, &services](const std::string& reason) {
        // Told on the journal's thread, shown on the window's.
        QMetaObject::invokeMethod(
            this,
            [&services, reason] {
              Guarded("contact journal", [&] {
                const std::string text =
                    Gbk("联系方式无法随时保存, 程序意外退出时将会丢失: ") + Utf8ToGbk(reason);
                services.status.SetPanelText(0, text);
                services.messages.Warn(text);
              });
            },
            Qt::QueuedConnection);
      });
  contacts_.SetJournal(journal_.get());
  contactPage_->SetJournal(journal_.get());
  host_.addCloseStep([this] { journal_->Flush(); });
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
  contactPage_ = new ContactListPage(contacts_, *screenDialogs_, services.messages);
  contactPage_->setObjectName("contactListPage");
  resultPages_->addTab(contactPage_, QString::fromUtf8("联系方式"));
  auto* testPage = new QWidget;
  testPage->setObjectName("testAddressPage");
  new QVBoxLayout(testPage);
  testPage->layout()->setContentsMargins(0, 0, 0, 0);
  resultPages_->addTab(testPage, QString::fromUtf8("测试网址"));
  resultPages_->setCurrentIndex(kContactListPage);

  testBrowser_ = services.browserFactory.Embed(testPage, "CppWebBrowser2").browser;
  testBrowser_->SetTag(0);
  testBrowser_->SetSilent(true);
  testBrowser_->onDocumentComplete = [this](Browser& sender, const PageSnapshot& page) {
    if (!showingSource_) HarvestCompletedPage(sender, page);
  };
  // The test address has no status panel of its own: why it gave nothing goes
  // to the first one, where the harvest's notices go.
  testBrowser_->onLoadFailed = [&status = services.status](Browser&, PageFailure,
                                                           std::string_view reason) {
    Guarded("test address load failed",
            [&] { status.SetPanelText(0, Gbk("测试网址：") + std::string(reason)); });
  };
}

void HarvestRegion::SetFileDialogs(FileDialogs& dialogs) {
  textList_->SetFileDialogs(dialogs);
  contactPage_->SetFileDialogs(dialogs);
}

void HarvestRegion::EmitHarvestLine(std::string line) {
  output_->EmitHarvestLine(std::move(line), options_->SaveToFile());
}

HarvestSource HarvestRegion::ResultPageSource(const Browser& sender,
                                              const PageSnapshot& page) const {
  if (sender.Tag() == 0) return PageSource(HarvestSourceKind::TestAddress, page);
  HarvestSource source = PageSource(HarvestSourceKind::Engine, page);
  source.engineTag = sender.Tag();
  if (const SearchEngine* engine = host_.engines.Engine(sender.Tag())) {
    source.engineCaption = engine->caption;
  }
  source.keyword = host_.engineKeyword(sender.Tag());
  return source;
}

void HarvestRegion::HarvestCompletedPage(Browser& sender, const PageSnapshot& page) {
  Guarded("HarvestCompletedPage", [&] {
    WindowSink sink(*this, ResultPageSource(sender, page));
    // The page stays as it is for the whole call, whatever events run inside.
    HarvestResultPage(page, sender.Tag(), options_->Options(), files_, sink);
  });
}

}  // namespace sarvex
