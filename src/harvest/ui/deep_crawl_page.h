#pragma once
// The deep search page "Kaldrin": the crawl's controls (start address, "查找",
// automatic advance, the 30-second crawl timer, stop, clear, the four link words
// and the link-text word) above the crawl browser, with the queue ("提取连接")
// and the visited list ("已处理") below it. Both memos
// show the crawl's lists as they change, and edits made in them by hand are the
// lists' new contents.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/ui/browser_factory.h"
#include "harvest/deep_crawl.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace sarvex {

class Browser;
class HarvestPipeline;

class DeepCrawlPage : public QWidget {
  Q_OBJECT
 public:
  using OptionsSource = std::function<HarvestOptions()>;

  // Fills `page` around the browser it holds. `crawlTimer` is the window's,
  // running from start. Crawled pages are harvested by `pipeline`.
  DeepCrawlPage(QWidget* page, EmbeddedBrowser browser, QTimer* crawlTimer, OptionsSource options,
                HarvestPipeline& pipeline);
  ~DeepCrawlPage() override;

  CrawlLists& Lists() { return lists_; }
  CrawlFilters Filters() const;

  // Handlers.
  void CrawlFromStartAddress();  // "查找"
  void OnPageCompleted(Browser& sender, const PageSnapshot& page);
  void OnCrawlTimer();
  void OnTimedCrawlToggled();  // "开启定时提取"
  void ClearCrawlLists();      // "清空"
  // An exclusion word left empty gets its default back.
  void RestoreFirstExclusionIfEmpty();
  void RestoreSecondExclusionIfEmpty();

 private:
  class MemoMirror;
  QWidget* BuildControls();

  Browser& browser_;
  QPointer<QWidget> browserAlive_;  // the browser's widget, while it lives
  QTimer* crawlTimer_;              // "Timer3"
  OptionsSource options_;
  HarvestPipeline& pipeline_;
  CrawlLists lists_;
  // The controls and the objectName each carries; the buttons "查找" and "清空"
  // are "suiButton6" and "Button8", the browser's view "CppWebBrowser1".
  QLineEdit* startAddress_ = nullptr;      // "eUrl"
  QCheckBox* followNextLink_ = nullptr;    // "cbNext"
  QCheckBox* timedCrawl_ = nullptr;        // "cbTime"
  QCheckBox* stopCrawl_ = nullptr;         // "cbStop"
  QLineEdit* include1_ = nullptr;          // "k1"
  QLineEdit* include2_ = nullptr;          // "k2"
  QLineEdit* exclude1_ = nullptr;          // "k3"
  QLineEdit* exclude2_ = nullptr;          // "k4"
  QLineEdit* linkText_ = nullptr;          // "suiEdit4"
  QLabel* currentAddress_ = nullptr;       // "lUrl"
  QPlainTextEdit* queueMemo_ = nullptr;    // "mUrl"
  QPlainTextEdit* visitedMemo_ = nullptr;  // "mOver"
  std::unique_ptr<MemoMirror> queueMirror_;
  std::unique_ptr<MemoMirror> visitedMirror_;
};

}  // namespace sarvex
