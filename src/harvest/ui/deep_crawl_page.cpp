/*
 * Builds the deep-crawl controls and the two list memos around a browser the window has already
 * placed, and drives the crawl from three triggers. The "查找" button navigates to the start
 * address. Each completed document goes to the pipeline with the current options and filters, and
 * the pipeline may return the next address. Each crawl-timer tick asks CrawlTimerTick whether to
 * navigate and whether to keep the timer running. Two MemoMirror objects keep the queue and
 * visited memos in step with lists_ in both directions, using flags so a change made by one side
 * is not echoed back. Every handler runs inside Guarded.
 */
#include "harvest/ui/deep_crawl_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "common/browser.h"
#include "common/error_guard.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "harvest/harvest_pipeline.h"
#include "harvest/page_files.h"

namespace sarvex {
namespace {

constexpr const char* kDefaultStartAddress = "http://www.baidu.com/";

// The text arrives as a string_view, so its length is passed explicitly instead of relying on a
// terminating zero.
QLineEdit* Edit(QWidget* parent, const char* name, std::string_view text) {
  auto* edit =
      new QLineEdit(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// Both exclusion boxes are refilled with the same kCrawlExcludeDefault, not with the per-field
// CrawlFilters defaults they start with; only a box of length zero counts, so one holding a space
// keeps it.
void RestoreWhenEmpty(QLineEdit* edit) {
  if (edit->text().isEmpty()) {
    edit->setText(QString::fromUtf8(kCrawlExcludeDefault.data(),
                                    static_cast<qsizetype>(kCrawlExcludeDefault.size())));
  }
}

}  // namespace

// Keeps a memo showing a crawl list, and takes the user's edits of the memo
// back into the list.
class DeepCrawlPage::MemoMirror : public CrawlLineListener {
 public:
  // The memo is the connection's context object, so the textChanged link ends when the memo is
  // destroyed.
  MemoMirror(QPlainTextEdit* memo, CrawlLineList& list) : memo_(memo), list_(list) {
    list_.SetListener(this);
    QObject::connect(memo_, &QPlainTextEdit::textChanged, memo_, [this] { TakeEdits(); });
  }
  // Clearing the listener stops the list from calling into a destroyed mirror.
  ~MemoMirror() override { list_.SetListener(nullptr); }

  // Runs inside Change, so the textChanged raised by insertText is not read back into the list.
  // Example: memo "a\nb", line "c": the last block "b" is not empty, so "\nc" is inserted, giving
  // "a\nb\nc"; an empty memo has one empty block and gets "c" alone.
  void LineAppended(const std::string& line) override {
    Change([&] {
      QTextCursor end(memo_->document());
      end.movePosition(QTextCursor::End);
      QString text = FromGbk(line);
      // An empty last block is no line of the list (a final line break): it takes the line.
      if (!end.block().text().isEmpty()) text.prepend(QLatin1Char('\n'));
      end.insertText(text);
    });
  }

  // Selects from the start to the start of the second block, which is the first line and its
  // break. With only one block, the NextBlock move fails and the position stays 0, so the
  // selection runs to the end instead. Example: "a\nb" becomes "b"; "a" becomes empty.
  void FirstLineRemoved() override {
    Change([&] {
      QTextCursor first(memo_->document());
      first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
      if (first.position() == 0) first.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      first.removeSelectedText();
    });
  }

  void LinesReplaced() override {
    // While the list is being assigned from the memo, rewriting the memo would replace the text
    // the user is typing and reset the cursor.
    if (takingEdits_) return;
    Change([&] {
      std::string text;
      // Joins the list with '\n' and adds no final break, e.g. {"a","b"} gives "a\nb"; an empty
      // list clears the memo.
      for (std::size_t i = 0; i < list_.Size(); ++i) {
        if (i > 0) text += '\n';
        text += list_.At(i);
      }
      memo_->setPlainText(FromGbk(text));
    });
  }

 private:
  template <class Edit>
  void Change(Edit edit) {
    changing_ = true;
    edit();
    changing_ = false;
  }

  // Each user change re-reads every memo line through MemoLines and assigns the whole list at
  // once; takingEdits_ makes the LinesReplaced that follows skip its rewrite.
  void TakeEdits() {
    if (changing_) return;
    takingEdits_ = true;
    Guarded("DeepCrawlPage: memo", [&] { list_.Assign(MemoLines(memo_)); });
    takingEdits_ = false;
  }

  QPlainTextEdit* memo_;
  CrawlLineList& list_;
  bool changing_ = false;
  bool takingEdits_ = false;
};

DeepCrawlPage::DeepCrawlPage(QWidget* page, EmbeddedBrowser browser, QTimer* crawlTimer,
                             OptionsSource options, HarvestPipeline& pipeline)
    : QWidget(page),
      browser_(*browser.browser),
      browserAlive_(browser.view),
      crawlTimer_(crawlTimer),
      options_(std::move(options)),
      pipeline_(pipeline) {
  setObjectName("deepCrawl");
  // The browser stays where the window put it; the controls go above it and
  // the two lists below.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(BuildControls());
  // The page's layout must be a box layout; the cast result is used without a check.
  auto* pageLayout = qobject_cast<QBoxLayout*>(page->layout());
  // Index 0 puts the controls above the browser, which the window already placed in this layout.
  pageLayout->insertWidget(0, this);

  auto* lists = new QTabWidget(page);
  lists->setObjectName("crawlLists");
  queueMemo_ = new QPlainTextEdit(lists);
  queueMemo_->setObjectName("mUrl");
  visitedMemo_ = new QPlainTextEdit(lists);
  visitedMemo_->setObjectName("mOver");
  for (QPlainTextEdit* memo : {queueMemo_, visitedMemo_}) {
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setUndoRedoEnabled(false);
  }
  lists->addTab(queueMemo_, QString::fromUtf8("提取连接"));
  lists->addTab(visitedMemo_, QString::fromUtf8("已处理"));
  lists->setMaximumHeight(160);
  pageLayout->addWidget(lists);
  // Stretch 1 gives the browser all height left over by the controls and the capped tab widget.
  pageLayout->setStretchFactor(browser.view, 1);

  // The mirrors are made only after both memos and lists_ exist, since each mirror registers with
  // its list at once.
  queueMirror_ = std::make_unique<MemoMirror>(queueMemo_, lists_.queue);
  visitedMirror_ = std::make_unique<MemoMirror>(visitedMemo_, lists_.visited);

  // This replaces any callback the browser had; the destructor clears it again.
  browser_.onDocumentComplete = [this](Browser& sender, const PageSnapshot& snapshot) {
    OnPageCompleted(sender, snapshot);
  };
  // Without a window timer, the page makes its own, running from the start with a 30-second
  // interval. In both cases the tick is connected below.
  if (!crawlTimer_) {
    crawlTimer_ = new QTimer(this);
    crawlTimer_->setObjectName("Timer3");
    crawlTimer_->setInterval(30000);
    crawlTimer_->start();
  }
  connect(crawlTimer_, &QTimer::timeout, this, &DeepCrawlPage::OnCrawlTimer);
}

DeepCrawlPage::~DeepCrawlPage() {
  // The page may have taken the browser with it already.
  if (browserAlive_) browser_.onDocumentComplete = nullptr;
}

QWidget* DeepCrawlPage::BuildControls() {
  auto* panel = new QWidget(this);
  panel->setObjectName("crawlControls");
  auto* grid = new QGridLayout(panel);
  // The filter boxes start from a default-constructed CrawlFilters; the link-text box starts
  // empty.
  const CrawlFilters defaults;
  startAddress_ = Edit(panel, "eUrl", kDefaultStartAddress);
  auto* find = new QPushButton(QString::fromUtf8("查找"), panel);
  find->setObjectName("suiButton6");
  followNextLink_ = Check(panel, "cbNext", "自动提取下一个连接", true);
  timedCrawl_ = Check(panel, "cbTime", "开启定时提取", true);
  stopCrawl_ = Check(panel, "cbStop", "停止处理", false);
  auto* clear = new QPushButton(QString::fromUtf8("清空"), panel);
  clear->setObjectName("Button8");
  include1_ = Edit(panel, "k1", defaults.include1);
  include2_ = Edit(panel, "k2", defaults.include2);
  exclude1_ = Edit(panel, "k3", defaults.exclude1);
  exclude2_ = Edit(panel, "k4", defaults.exclude2);
  linkText_ = Edit(panel, "suiEdit4", "");
  // The label shows its caption until the first handled page replaces it with that page's address.
  currentAddress_ = MakeLabel(panel, "网址");
  currentAddress_->setObjectName("lUrl");
  currentAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  grid->addWidget(MakeLabel(panel, "网址:"), 0, 0);
  grid->addWidget(startAddress_, 0, 1, 1, 5);
  grid->addWidget(find, 0, 6);
  grid->addWidget(followNextLink_, 1, 0, 1, 2);
  grid->addWidget(timedCrawl_, 1, 2, 1, 2);
  grid->addWidget(stopCrawl_, 1, 4);
  grid->addWidget(clear, 1, 6);
  grid->addWidget(MakeLabel(panel, "含有的字串"), 2, 0);
  grid->addWidget(include1_, 2, 1);
  grid->addWidget(include2_, 2, 2);
  grid->addWidget(MakeLabel(panel, "不含有的字串"), 2, 3);
  grid->addWidget(exclude1_, 2, 4);
  grid->addWidget(exclude2_, 2, 5);
  grid->addWidget(MakeLabel(panel, "连接文字"), 3, 0);
  grid->addWidget(linkText_, 3, 1);
  grid->addWidget(currentAddress_, 3, 2, 1, 5);

  connect(find, &QPushButton::clicked, this, &DeepCrawlPage::CrawlFromStartAddress);
  connect(clear, &QPushButton::clicked, this, &DeepCrawlPage::ClearCrawlLists);
  // clicked fires only on user clicks, so a programmatic setChecked neither starts nor stops the
  // timer.
  connect(timedCrawl_, &QCheckBox::clicked, this, &DeepCrawlPage::OnTimedCrawlToggled);
  connect(exclude1_, &QLineEdit::editingFinished, this,
          &DeepCrawlPage::RestoreFirstExclusionIfEmpty);
  connect(exclude2_, &QLineEdit::editingFinished, this,
          &DeepCrawlPage::RestoreSecondExclusionIfEmpty);
  return panel;
}

// Reads the boxes afresh on each call, so an edit applies to the next completed page.
CrawlFilters DeepCrawlPage::Filters() const {
  CrawlFilters filters;
  filters.include1 = ToGbk(include1_->text());
  filters.include2 = ToGbk(include2_->text());
  filters.exclude1 = ToGbk(exclude1_->text());
  filters.exclude2 = ToGbk(exclude2_->text());
  filters.linkText = ToGbk(linkText_->text());
  return filters;
}

void DeepCrawlPage::CrawlFromStartAddress() {
  // This only starts the crawl; later pages follow from OnPageCompleted or the timer.
  Guarded("CrawlFromStartAddress", [&] { browser_.Navigate(ToGbk(startAddress_->text())); });
}

void DeepCrawlPage::OnPageCompleted(Browser& sender, const PageSnapshot& page) {
  Guarded("crawl page completed", [&] {
    // With "停止处理" ticked, a completed page is ignored entirely, including the address label.
    if (stopCrawl_->isChecked()) return;
    currentAddress_->setText(FromGbk(page.address));
    // The page stays as it is for the whole call, whatever events run inside.
    const std::optional<std::string> next =
        pipeline_.CrawlPage(page, options_(), Filters(), followNextLink_->isChecked(), lists_);
    if (next) sender.Navigate(*next);
  });
}

void DeepCrawlPage::OnCrawlTimer() {
  Guarded("OnCrawlTimer", [&] {
    // The timer is stopped first and restarted only when the tick says to keep running; otherwise
    // it stays stopped until "开启定时提取" is clicked on again.
    crawlTimer_->stop();
    const CrawlTick tick =
        CrawlTimerTick(stopCrawl_->isChecked(), followNextLink_->isChecked(), lists_);
    if (tick.navigateTo) browser_.Navigate(*tick.navigateTo);
    if (tick.keepRunning) crawlTimer_->start();
  });
}

void DeepCrawlPage::OnTimedCrawlToggled() {
  Guarded("OnTimedCrawlToggled", [&] {
    if (timedCrawl_->isChecked()) {
      // start() restarts the full interval from now.
      crawlTimer_->start();
    } else {
      crawlTimer_->stop();
    }
  });
}

void DeepCrawlPage::ClearCrawlLists() {
  Guarded("ClearCrawlLists", [&] {
    // Both lists are emptied together, so the visited list never outlives the queue it came from.
    lists_.queue.Clear();
    lists_.visited.Clear();
  });
}

void DeepCrawlPage::RestoreFirstExclusionIfEmpty() {
  Guarded("RestoreFirstExclusionIfEmpty", [&] { RestoreWhenEmpty(exclude1_); });
}

void DeepCrawlPage::RestoreSecondExclusionIfEmpty() {
  Guarded("RestoreSecondExclusionIfEmpty", [&] { RestoreWhenEmpty(exclude2_); });
}

}  // namespace sarvex
