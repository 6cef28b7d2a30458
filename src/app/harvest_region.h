#pragma once
// The harvesting regions of the main window and their wiring: the result pages
// on "提取的内容" (text list, contact list, test address browser), the harvest
// options on "设置", the deep crawl on "Kaldrin", and what joins them: the page
// output, the page-file jobs and the stores of what is harvested. Every
// completed page of the engine browsers and of the test browser goes through
// the harvest pipeline here (HarvestCompletedPage); pages of the crawl browser
// are crawl steps of the same pipeline. It joins the harvest windows with the
// list windows, so it is part of the window's wiring, not of either subsystem.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "common/ui/browser_factory.h"
#include "common/ui/window_services.h"
#include "harvest/harvest_output.h"
#include "harvest/harvest_pipeline.h"
#include "harvest/ui/harvest_stores.h"

class QTabWidget;
class QTimer;

namespace sarvex {

class ContactJournal;
class ContactListPage;
class DeepCrawlPage;
class FileDialogs;
class HarvestJobRunner;
class HarvestSettingsSection;
class SearchEngineTable;
class TextListPage;

class HarvestRegion : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTextListPage = 0;
  static constexpr int kContactListPage = 1;
  static constexpr int kTestAddressPage = 2;

  // What the main window lends the harvesting regions.
  struct Host {
    const WindowServices& services;
    const SearchEngineTable& engines;
    HarvestStores& stores;    // the contact list, its journal and the page files
    QWidget* resultsPage;     // "提取的内容", filled with the result pages
    QWidget* deepSearchPage;  // "Kaldrin", around the crawl browser
    EmbeddedBrowser crawlBrowser;
    QTimer* crawlTimer;
    // The keyword of the last search sent to engine n (GBK).
    std::function<std::string(int n)> engineKeyword;
    // Adds a handler of every engine browser's document complete whose page is
    // to be harvested.
    std::function<void(std::function<void(Browser&, const PageSnapshot&)>)> addEngineHandler;
    std::function<void(QWidget*)> addSettingsSection;
    std::function<void(std::function<void()>)> addCloseStep;
  };

  HarvestRegion(Host host, QObject* parent);
  ~HarvestRegion() override;

  // Puts other file dialogs in place of the ones on screen (window tests).
  void SetFileDialogs(FileDialogs& dialogs);

  QTabWidget* ResultPages() const { return resultPages_; }
  TextListPage& TextList() const { return *textList_; }
  ContactListPage& ContactPage() const { return *contactPage_; }
  ContactList& Contacts() { return host_.stores.Contacts(); }
  ContactJournal& Journal() { return host_.stores.Journal(); }  // in the data folder
  HarvestSettingsSection& Options() const { return *options_; }
  DeepCrawlPage& Crawl() const { return *crawl_; }
  Browser& TestBrowser() const { return *testBrowser_; }
  PageFiles& Files() { return host_.stores.Files(); }
  HarvestJobRunner& Jobs() const { return *jobs_; }

  // A harvested line to the text list or "data.txt", by "直接存在文件" as it is now.
  void EmitHarvestLine(std::string line);

  // Harvests a completed page of an engine browser (whose tab the engine pages
  // have shown) or of the test browser.
  void HarvestCompletedPage(Browser& sender, const PageSnapshot& page);

 private:
  class WindowOutlet;
  void BuildResultPages();
  // Where a page of an engine browser or of the test browser came from.
  PageOrigin OriginOf(const Browser& sender) const;

  Host host_;
  std::unique_ptr<WindowOutlet> outlet_;
  HarvestPipeline pipeline_;
  std::unique_ptr<FileDialogs> screenDialogs_;
  // The result pages and the objectName each carries.
  QTabWidget* resultPages_ = nullptr;       // "suiPageControl3"
  TextListPage* textList_ = nullptr;        // "textListPage"
  ContactListPage* contactPage_ = nullptr;  // "contactListPage"
  Browser* testBrowser_ = nullptr;          // on "testAddressPage", its view "CppWebBrowser2"
  HarvestSettingsSection* options_ = nullptr;
  std::unique_ptr<HarvestOutput> output_;
  HarvestJobRunner* jobs_ = nullptr;
  DeepCrawlPage* crawl_ = nullptr;
  // The test browser shows a row's source page ("打开来源网页") until the next
  // test address: its pages are not harvested meanwhile.
  bool showingSource_ = false;
};

}  // namespace sarvex
