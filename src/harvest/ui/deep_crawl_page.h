#pragma once
// The deep search page "Kaldrin": the crawl's controls (start address, "查找",
// automatic advance, the 30-second timer Timer3, stop, clear, the four link words
// and the link-text word) above the crawl browser CppWebBrowser1, with the queue
// mUrl ("提取连接") and the visited list mOver ("已处理") below it. Both memos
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
class HarvestSink;
class PageFiles;

class DeepCrawlPage : public QWidget {
  Q_OBJECT
 public:
  using OptionsSource = std::function<HarvestOptions()>;
  // Where what a crawled page yields goes: one sink per page, which knows the page.
  using SinkForPage = std::function<std::unique_ptr<HarvestSink>(const PageSnapshot& page)>;

  // Fills `page` around the browser it holds. `timer3` is the window's crawl
  // timer, running from start.
  DeepCrawlPage(QWidget* page, EmbeddedBrowser browser, QTimer* timer3, OptionsSource options,
                PageFiles& files, SinkForPage sinkFor);
  ~DeepCrawlPage() override;

  CrawlLists& Lists() { return lists_; }
  CrawlFilters Filters() const;

  void suiButton6Click();  // "查找"
  void CppWebBrowser1DocumentComplete(Browser& sender, const PageSnapshot& page);
  void Timer3Timer();
  void cbTimeClick();
  void Button8Click();  // "清空"
  void k3Exit();
  void k4Exit();

 private:
  class MemoMirror;
  QWidget* BuildControls();

  Browser& browser_;
  QPointer<QWidget> browserAlive_;  // the browser's widget, while it lives
  QTimer* timer3_;
  OptionsSource options_;
  PageFiles& files_;
  SinkForPage sinkFor_;
  CrawlLists lists_;
  QLineEdit* eUrl_ = nullptr;
  QCheckBox* cbNext_ = nullptr;
  QCheckBox* cbTime_ = nullptr;
  QCheckBox* cbStop_ = nullptr;
  QLineEdit* k1_ = nullptr;
  QLineEdit* k2_ = nullptr;
  QLineEdit* k3_ = nullptr;
  QLineEdit* k4_ = nullptr;
  QLineEdit* suiEdit4_ = nullptr;
  QLabel* lUrl_ = nullptr;
  QPlainTextEdit* mUrl_ = nullptr;
  QPlainTextEdit* mOver_ = nullptr;
  std::unique_ptr<MemoMirror> queueMirror_;
  std::unique_ptr<MemoMirror> visitedMirror_;
};

}  // namespace sarvex
