// Harvesting with the real browser engine against the fixture server: contact
// records of a search, lines straight to "data.txt", a crawl over a small site,
// and the CSV export of what was harvested.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "app/harvest_region.h"
#include "browser/ui/webengine_browser_factory.h"
#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"
#include "harvest/ui/deep_crawl_page.h"
#include "harvest/ui/harvest_job_runner.h"
#include "lists/ui/text_list_page.h"
#include "tests/harvest/crawl_site.h"
#include "tests/harvest/harvest_end_to_end.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

TEST_F(HarvestEndToEndTest, ASearchWithContactsFillsTheListAndExportsTheExpectedCsv) {
  server_->Route("^/s\\?wd=contacts$", "harvest_contacts");
  Tick("cbAll");
  Tick("cbOriginalRules");  // the export fixture holds these rules' rows
  SearchEngine2("contacts");
  auto* view = Find<QTableView>("LVUsers");
  ASSERT_TRUE(WaitUntil([&] { return view->model()->rowCount() >= 2; }, kLoadMs));
  QApplication::processEvents();
  ASSERT_EQ(view->model()->rowCount(), 2);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::fromUtf8("杭州某某机械"));
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "0571-11112222");
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), QString::fromUtf8("宁波某某"));
  EXPECT_EQ(view->model()->index(1, 2).data().toString(), "0574-33334444");

  dialogs_.saveAnswer = dir_ / "out.csv";
  Find<QPushButton>("suiButton14")->click();
  std::string written;
  ASSERT_TRUE(ReadWholeFile(dir_ / "out.csv", written));
  EXPECT_EQ(written, LoadFixture("harvest_contacts_expected.csv"));
  ASSERT_EQ(messages_.informed.size(), 1u);
  EXPECT_EQ(messages_.informed[0].rfind(Gbk("转换结束!"), 0), 0u);
}

TEST_F(HarvestEndToEndTest, DirectToFileSendsTheLinesToDataTxtAndNothingToTheMemo) {
  server_->Route("^/s\\?wd=links$", "harvest_contacts");
  Tick("suiCheckSave");
  Tick("cbUrl");
  Tick("cbEMail");
  SearchEngine2("links");
  const std::filesystem::path data = dir_ / "data" / "data.txt";
  ASSERT_TRUE(WaitUntil([&] { return Harvested(2, "/s?wd=links"); }, kLoadMs));
  window_->Harvest().Jobs().Finish();
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLineFile(data, lines));
  const std::string base = "http://" + server_->Host().toStdString();
  const std::vector<std::string> links = {base + "/company/1", base + "/company/2",
                                          base + "/news/3", "mailto:info@example.cn"};
  ASSERT_GE(lines.size(), links.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), links);
  // Then the addresses of the source file's job and of the text file's job.
  const std::vector<std::string> mails(lines.begin() + 4, lines.end());
  EXPECT_EQ(std::count(mails.begin(), mails.end(), "sales@hzjx.example.cn"), 2);
  EXPECT_EQ(std::count(mails.begin(), mails.end(), "info@example.cn"), 2);
  EXPECT_EQ(window_->Harvest().TextList().Lines(), std::vector<std::string>{});
}

TEST_F(HarvestEndToEndTest, ACrawlVisitsEachPageOnceAndStopsWhenTheQueueRunsOut) {
  Find<QLineEdit>("k1")->setText("fixture=crawl");
  Find<QLineEdit>("eUrl")->setText(
      QString::fromStdString(server_->Address(kServedCrawlSiteOrder.front())));
  Tick("cbAll");
  Find<QPushButton>("suiButton6")->click();
  auto* visited = Find<QPlainTextEdit>("mOver");
  auto visitedLines = [&] { return SplitLines(ToGbk(visited->toPlainText())); };
  // Four pages, each listed when taken from the queue and when it completes.
  ASSERT_TRUE(WaitUntil([&] { return visitedLines().size() >= 7; }, kLoadMs));
  EXPECT_EQ(SplitLines(ToGbk(Find<QPlainTextEdit>("mUrl")->toPlainText())),
            std::vector<std::string>{});
  // Nothing more comes once the queue is empty: a page the user puts in the
  // queue is the next one loaded, and the last.
  server_->RouteHtml("^/end$", "<html><body>end</body></html>");
  Find<QPlainTextEdit>("mUrl")->setPlainText(QString::fromStdString(server_->Address("/end")));
  window_->Harvest().Crawl().OnCrawlTimer();
  ASSERT_TRUE(WaitUntil([&] { return visitedLines().size() >= 9; }, kLoadMs));
  std::vector<std::string> loaded = kServedCrawlSiteOrder;
  loaded.push_back("/end");
  EXPECT_EQ(Targets(), loaded);
  EXPECT_EQ(visitedLines().size(), 9u);
  // The start page's contact line was harvested as one block.
  EXPECT_EQ(window_->Harvest().Contacts().Size(), 1u);
}

// The test address ("测试网址") loads in a browser of its own and its contacts
// are cut at the snapshot marker: two records, not one block.
TEST_F(HarvestEndToEndTest, TheTestAddressIsHarvestedThroughTheEngine) {
  server_->RouteHtml("^/test-address$",
                     QByteArray::fromStdString(
                         "<html><head><meta charset=\"gbk\"></head><body><pre>" +
                         LoadFixture("harvest_marker_snapshot.txt") + "</pre></body></html>"));
  Find<QLineEdit>("urlLink")->setText(QString::fromStdString(server_->Address("/test-address")));
  Find<QPushButton>("suiButton7")->click();
  auto* view = Find<QTableView>("LVUsers");
  ASSERT_TRUE(WaitUntil([&] { return view->model()->rowCount() >= 2; }, kLoadMs));
  QApplication::processEvents();
  ASSERT_EQ(view->model()->rowCount(), 2);
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "0571-11112222");
  EXPECT_EQ(view->model()->index(1, 2).data().toString(), "0574-33334444");
  EXPECT_EQ(Targets(), std::vector<std::string>{"/test-address"});
}

// With the default switches a directory page on the test address gives one row
// per company it lists, each with its whole name and address and the contact
// person its table's header row names.
TEST_F(HarvestEndToEndTest, ADirectoryOnTheTestAddressGivesOneWholeRowPerCompany) {
  server_->RouteHtml("^/directory$",
                     QByteArray::fromStdString(LoadFixture(
                         "contact_pages/11-dongguan-yellow-pages-table-directory.html")));
  Find<QLineEdit>("urlLink")->setText(QString::fromStdString(server_->Address("/directory")));
  Find<QPushButton>("suiButton7")->click();
  auto* view = Find<QTableView>("LVUsers");
  ASSERT_TRUE(WaitUntil([&] { return view->model()->rowCount() >= 5; }, kLoadMs));
  QApplication::processEvents();
  std::vector<std::string> rows;
  for (int row = 0; row < view->model()->rowCount(); ++row) {
    std::string shown;
    for (const int column : {0, 1, 5}) {
      shown += view->model()->index(row, column).data().toString().toStdString() + "|";
    }
    rows.push_back(shown);
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "东莞市创利达压铸模具有限公司|邓伟文|东莞市寮步镇石龙坑工业园|",
                      "东莞市华冠塑胶模具有限公司|梁经理|东莞市清溪镇银坑路128号|",
                      "东莞市宏达五金塑胶模具厂|李先生|东莞市塘厦镇林村新太阳工业区|",
                      "东莞市永盛精密模具有限公司|叶小姐|东莞市虎门镇路东社区富民路9号|",
                      "东莞市精铭模具有限公司|黄志强|东莞市长安镇乌沙社区兴发南路32号|",
                  }));
}

// A page completing while another is being harvested is harvested in between,
// and both pages' lines arrive.
TEST_F(HarvestEndToEndTest, APageCompletingDuringAHarvestIsHarvestedToo) {
  std::string big = "<html><body>";
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back("http://a.test/" + std::to_string(i));
    big += "<a href=\"" + expected.back() + "\">a</a> ";
  }
  server_->RouteHtml("^/s\\?wd=big$", QByteArray::fromStdString(big + "</body></html>"));
  server_->RouteHtml("^/nested$",
                     "<html><body><a href=\"http://nested.test/\">n</a></body></html>");
  expected.push_back("http://nested.test/");
  Tick("cbUrl");
  // The first time the harvest lets events run, a second engine loads its page
  // and completes it before the harvest goes on.
  bool asked = false;
  bool completedInside = false;
  ScopedEventPump pump(
      [&] {
        if (asked) return;
        asked = true;
        window_->EngineBrowser(4)->Navigate(server_->Address("/nested"));
        completedInside = WaitUntil([&] { return Harvested(4, "/nested"); }, kLoadMs);
      },
      std::chrono::milliseconds(0));
  SearchEngine2("big");
  ASSERT_TRUE(WaitUntil([&] { return Harvested(2, "/s?wd=big"); }, kLoadMs));
  ASSERT_TRUE(completedInside);
  std::vector<std::string> lines = window_->Harvest().TextList().Lines();
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace sarvex::test
