// The deep crawl page "Kaldrin" on fake browsers: its controls, a crawl over a
// small site, the timer, stopping, clearing and the lists as memos.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/harvest_region.h"
#include "common/codepage.h"
#include "common/ui/qt_text.h"
#include "harvest/ui/deep_crawl_page.h"
#include "lists/ui/text_list_page.h"
#include "tests/harvest/crawl_site.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

using Lines = std::vector<std::string>;

class DeepCrawlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &h.Open();
    crawler = h.browsers.ForPage("suiTabSheet1");
    ASSERT_NE(crawler, nullptr);
    // The site answers every navigation once events run, as a browser does.
    crawler->onNavigate = [this](FakeBrowser& browser, const std::string& address) {
      const auto page = kCrawlSite.find(address);
      if (page == kCrawlSite.end()) return;
      PageSnapshot snapshot;
      snapshot.address = address;
      snapshot.bodyText = "page " + address;
      snapshot.links = page->second;
      QTimer::singleShot(0, &browser, [&browser, snapshot] { browser.LoadDocument(snapshot); });
    };
    h.Find<QLineEdit>("k1")->setText("site.test");
  }

  DeepCrawlPage& Crawl() { return window->Harvest().Crawl(); }
  QCheckBox* Box(const char* name) { return h.Find<QCheckBox>(name); }
  Lines Memo(const char* name) {
    return SplitLines(ToGbk(h.Find<QPlainTextEdit>(name)->toPlainText()));
  }
  void Start(const std::string& address) {
    h.Find<QLineEdit>("eUrl")->setText(QString::fromStdString(address));
    h.Find<QPushButton>("suiButton6")->click();
  }
  void RunEvents() {
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
  }

  MainWindowHarness h;
  MainWindow* window = nullptr;
  FakeBrowser* crawler = nullptr;
};

TEST_F(DeepCrawlTest, ControlsHaveTheirCaptionsAndDefaults) {
  QWidget* page = h.Find<QWidget>("suiTabSheet1");
  const std::tuple<const char*, const char*, bool> boxes[] = {
      {"cbNext", "自动提取下一个连接", true},
      {"cbTime", "开启定时提取", true},
      {"cbStop", "停止处理", false}};
  for (const auto& [name, caption, checked] : boxes) {
    ASSERT_NE(Box(name), nullptr) << name;
    EXPECT_TRUE(page->isAncestorOf(Box(name)));
    EXPECT_EQ(Box(name)->text(), QString::fromUtf8(caption));
    EXPECT_EQ(Box(name)->isChecked(), checked) << name;
  }
  EXPECT_EQ(h.Find<QPushButton>("suiButton6")->text(), QString::fromUtf8("查找"));
  EXPECT_EQ(h.Find<QPushButton>("Button8")->text(), QString::fromUtf8("清空"));
  EXPECT_FALSE(h.Find<QLineEdit>("eUrl")->text().isEmpty());
  MainWindowHarness fresh;
  fresh.Open(false);
  EXPECT_EQ(fresh.Find<QLineEdit>("k1")->text(), "baidu");
  EXPECT_EQ(fresh.Find<QLineEdit>("k2")->text(), "");
  EXPECT_EQ(fresh.Find<QLineEdit>("k3")->text(), "velmar");
  EXPECT_EQ(fresh.Find<QLineEdit>("k4")->text(), "velmar");
  EXPECT_EQ(fresh.Find<QLineEdit>("suiEdit4")->text(), "");
  EXPECT_EQ(h.Find<QLabel>("lUrl")->text(), QString::fromUtf8("网址"));
  auto* lists = h.Find<QTabWidget>("crawlLists");
  EXPECT_EQ(lists->tabText(0), QString::fromUtf8("提取连接"));
  EXPECT_EQ(lists->tabText(1), QString::fromUtf8("已处理"));
  EXPECT_EQ(lists->widget(0)->objectName(), "mUrl");
  EXPECT_EQ(lists->widget(1)->objectName(), "mOver");
  auto* timer = window->findChild<QTimer*>("Timer3");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 30000);
  EXPECT_TRUE(page->isAncestorOf(crawler));
}

TEST_F(DeepCrawlTest, CrawlsEachPageOnceAndStopsWhenTheQueueRunsOut) {
  Start("http://site.test/");
  RunEvents();
  EXPECT_EQ(crawler->Navigations(), kCrawlSiteOrder);
  EXPECT_EQ(Memo("mUrl"), Lines{});
  EXPECT_EQ(Memo("mOver"), (Lines{"http://site.test/", "http://site.test/a", "http://site.test/a",
                                  "http://site.test/b", "http://site.test/b", "http://site.test/c",
                                  "http://site.test/c"}));
  EXPECT_EQ(h.Find<QLabel>("lUrl")->text(), "http://site.test/c");
  // The timer finds nothing more to take.
  Crawl().OnCrawlTimer();
  EXPECT_EQ(crawler->Navigations().size(), 4u);
  EXPECT_TRUE(window->findChild<QTimer*>("Timer3")->isActive());
}

TEST_F(DeepCrawlTest, CrawledPagesAreHarvestedWithTheSettingsPageOptions) {
  h.Find<QCheckBox>("cbHanFei")->click();  // ticks source and content
  Start("http://site.test/c");
  RunEvents();
  const Lines memo = window->Harvest().TextList().Lines();
  ASSERT_GE(memo.size(), 2u);
  EXPECT_EQ(memo[0], "page http://site.test/c");
}

TEST_F(DeepCrawlTest, WithoutAutomaticAdvanceLinksAreQueuedButNothingMoves) {
  Box("cbNext")->click();
  Start("http://site.test/");
  RunEvents();
  EXPECT_EQ(crawler->Navigations(), Lines{"http://site.test/"});
  EXPECT_EQ(Memo("mUrl"), (Lines{"http://site.test/a", "http://site.test/b"}));
  Crawl().OnCrawlTimer();
  EXPECT_EQ(crawler->Navigations().size(), 1u);
  Box("cbNext")->click();
  Crawl().OnCrawlTimer();  // now the timer takes the next address
  EXPECT_EQ(crawler->Navigations().back(), "http://site.test/a");
}

TEST_F(DeepCrawlTest, StopMakesCompletionsDoNothingAndStopsTheTimerUntilItIsToggled) {
  Box("cbStop")->click();
  Start("http://site.test/");
  RunEvents();
  EXPECT_EQ(h.Find<QLabel>("lUrl")->text(), QString::fromUtf8("网址"));
  EXPECT_EQ(Memo("mOver"), Lines{});
  auto* timer = window->findChild<QTimer*>("Timer3");
  Crawl().OnCrawlTimer();
  EXPECT_FALSE(timer->isActive());
  Box("cbStop")->click();
  EXPECT_FALSE(timer->isActive());
  Box("cbTime")->click();
  EXPECT_FALSE(timer->isActive());
  Box("cbTime")->click();
  EXPECT_TRUE(timer->isActive());
}

TEST_F(DeepCrawlTest, ClearEmptiesBothListsAndTheQueueFollowsHandEdits) {
  Box("cbNext")->click();
  Start("http://site.test/");
  RunEvents();
  h.Find<QPushButton>("Button8")->click();
  EXPECT_EQ(Memo("mUrl"), Lines{});
  EXPECT_EQ(Memo("mOver"), Lines{});
  EXPECT_TRUE(Crawl().Lists().queue.Empty());

  h.Find<QPlainTextEdit>("mUrl")->setPlainText("http://site.test/c\nhttp://site.test/b\n");
  EXPECT_EQ(Crawl().Lists().queue.Lines(), (Lines{"http://site.test/c", "http://site.test/b"}));
  Box("cbNext")->click();
  Crawl().OnCrawlTimer();
  RunEvents();
  EXPECT_EQ(crawler->Navigations()[1], "http://site.test/c");
  EXPECT_EQ(Memo("mOver").front(), "http://site.test/c");
}

TEST_F(DeepCrawlTest, EmptyExcludeWordsComeBackAsVelmar) {
  for (const char* name : {"k3", "k4"}) {
    auto* edit = h.Find<QLineEdit>(name);
    edit->clear();
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "velmar") << name;
  }
  auto* include1 = h.Find<QLineEdit>("k1");
  include1->clear();
  emit include1->editingFinished();
  EXPECT_EQ(include1->text(), "");
}

}  // namespace
}  // namespace sarvex::test
