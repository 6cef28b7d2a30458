#pragma once
// The harvesting regions of the main window and their wiring: the result pages
// suiPageControl3 on "提取的内容" (text list, contact list, test address browser),
// the harvest options on "设置", the deep crawl on "Kaldrin", and what joins them:
// the page files, the harvest output EmitHarvestLine, the page-file jobs and the
// contact list. Every completed page of w1..w11 and of the test browser
// CppWebBrowser2 is harvested here (w2DocumentComplete); pages of the crawl
// browser CppWebBrowser1 are crawl steps. It joins the harvest windows with the
// list windows, so it is part of the window's wiring, not of either subsystem.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "common/ui/browser_factory.h"
#include "common/ui/window_services.h"
#include "contacts/harvest_source.h"
#include "harvest/harvest_output.h"
#include "harvest/harvest_sink.h"
#include "harvest/page_files.h"
#include "lists/contact_list.h"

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
    QWidget* resultsPage;          // "st", filled with the result pages
    QWidget* deepSearchPage;       // "suiTabSheet1", around the crawl browser
    EmbeddedBrowser crawlBrowser;  // CppWebBrowser1
    QTimer* crawlTimer;            // Timer3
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

  QTabWidget* ResultPages() const { return resultPages_; }  // suiPageControl3
  TextListPage& TextList() const { return *textList_; }
  ContactListPage& ContactPage() const { return *contactPage_; }
  ContactList& Contacts() { return contacts_; }
  ContactJournal& Journal() { return *journal_; }  // the contact list's, in the data folder
  HarvestSettingsSection& Options() const { return *options_; }
  DeepCrawlPage& Crawl() const { return *crawl_; }
  Browser& TestBrowser() const { return *testBrowser_; }  // CppWebBrowser2
  PageFiles& Files() { return files_; }
  HarvestJobRunner& Jobs() const { return *jobs_; }

  // EmitHarvestLine with "直接存在文件" as it is now.
  void EmitHarvestLine(std::string line);

  // The result-page harvester of w1..w11 (whose tab the engine pages have shown)
  // and CppWebBrowser2.
  void w2DocumentComplete(Browser& sender, const PageSnapshot& page);

 private:
  class WindowSink;
  void BuildResultPages();
  // Where a page of an engine browser or of the test browser came from.
  HarvestSource ResultPageSource(const Browser& sender, const PageSnapshot& page) const;
  void StartJournal();

  Host host_;
  ContactList contacts_;
  std::unique_ptr<ContactJournal> journal_;  // after the list: it stops first
  PageFiles files_;
  std::unique_ptr<FileDialogs> screenDialogs_;
  QTabWidget* resultPages_ = nullptr;
  TextListPage* textList_ = nullptr;
  ContactListPage* contactPage_ = nullptr;
  Browser* testBrowser_ = nullptr;
  HarvestSettingsSection* options_ = nullptr;
  std::unique_ptr<HarvestOutput> output_;
  HarvestJobRunner* jobs_ = nullptr;
  DeepCrawlPage* crawl_ = nullptr;
  // The test browser shows a row's source page ("打开来源网页") until the next
  // test address: its pages are not harvested meanwhile.
  bool showingSource_ = false;
};

}  // namespace sarvex
