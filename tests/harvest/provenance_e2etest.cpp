// Where each contact row came from, with the real browser engine against the
// fixture server: a search over two engines gives rows that name their engine,
// page and keyword; the CSV export adds them as a column when asked; a row's
// page opens in the test browser without being harvested again.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "app/harvest_region.h"
#include "common/codepage.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"
#include "lists/contact_list.h"
#include "lists/ui/contact_list_page.h"
#include "tests/harvest/harvest_end_to_end.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

// A result page of engine 3 with one result and its contact text.
QByteArray Engine3Page() {
  return QByteArray::fromStdString(
      Gbk("<!DOCTYPE html><html><head><meta charset=\"gbk\"></head><body><h3>搜索结果</h3>"
          "<div class=\"g\"><a href=\"/company/9\">苏州某某阀门有限公司 - 产品中心</a>"
          "<p>苏州某某阀门有限公司 电话：0512-55556666 地址：苏州市某某路9号</p>"
          "<span>www.szfm.example.cn 2K - 快照</span></div></body></html>"));
}

class ProvenanceEndToEndTest : public HarvestEndToEndTest {
 protected:
  // Searches engines 2 and 3 for the keyword with contacts on; waits for the
  // rows of both pages.
  void SearchTwoEngines(const QString& keyword) {
    server_->Route("^/s\\?wd=", "harvest_contacts");
    server_->RouteHtml("^/search\\?q=", Engine3Page());
    Tick("cbAll");
    Tick("cbOriginalRules");  // the rows below are named as these rules name them
    if (Find<QCheckBox>("s1")->isChecked()) Find<QCheckBox>("s1")->click();
    Find<QComboBox>("theKey")->setEditText(keyword);
    Find<QPushButton>("suiButton1")->click();
    ASSERT_TRUE(WaitUntil([&] { return List().Size() == 3; }, kLoadMs));
  }

  ContactList& List() const { return window_->Harvest().Contacts(); }

  std::size_t RowOf(std::string_view companyUtf8) const {
    for (std::size_t row = 0; row < List().Size(); ++row) {
      if (List().Field(row, 0) == Gbk(companyUtf8)) return row;
    }
    ADD_FAILURE() << "no row " << companyUtf8;
    return 0;
  }

  QString ToolTip(std::size_t row, int column) const {
    auto* view = Find<QTableView>("LVUsers");
    return view->model()->index(static_cast<int>(row), column).data(Qt::ToolTipRole).toString();
  }
};

TEST_F(ProvenanceEndToEndTest, RowsNameTheirEngineTheirPageAndTheKeyword) {
  SearchTwoEngines(QString::fromUtf8("阀门"));
  const std::string host = server_->Host().toStdString();
  const struct {
    const char* company;
    int engine;
    const char* caption;
    const char* path;
  } expected[] = {
      {"杭州某某机械", 2, "baidu", "/s?wd="},
      {"宁波某某", 2, "baidu", "/s?wd="},
      {"苏州某某阀门", 3, "google", "/search?q="},
  };
  for (const auto& e : expected) {
    const std::size_t row = RowOf(e.company);
    const HarvestSource* source = List().SourceOf(row);
    ASSERT_NE(source, nullptr) << e.company;
    EXPECT_EQ(source->kind, HarvestSourceKind::Engine);
    EXPECT_EQ(source->engineNumber, e.engine) << e.company;
    EXPECT_EQ(source->keyword, Gbk("阀门"));
    EXPECT_EQ(source->address.rfind("http://" + host + e.path, 0), 0u) << source->address;
    // What the user sees when pointing at any cell of the row.
    const QString tip = ToolTip(row, 5);
    EXPECT_TRUE(tip.startsWith(
        QString::fromUtf8("引擎%1 %2").arg(e.engine).arg(QString::fromUtf8(e.caption))))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromUtf8("关键字：阀门"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(FromGbk(source->address))) << tip.toStdString();
    EXPECT_EQ(ToolTip(row, 0), tip);
  }
}

TEST_F(ProvenanceEndToEndTest, CsvExportAddsTheSourceColumnOnlyWhenAsked) {
  SearchTwoEngines(QStringLiteral("valves"));
  const std::filesystem::path plain = dir_ / "plain.csv", withSources = dir_ / "sources.csv";
  dialogs_.saveAnswer = plain;
  Find<QPushButton>("suiButton14")->click();
  dialogs_.saveAnswer = withSources;
  dialogs_.optionAnswer = true;
  Find<QPushButton>("suiButton14")->click();

  ASSERT_EQ(dialogs_.optionsShown.size(), 2u);
  for (const SaveDialogOption& shown : dialogs_.optionsShown) {
    EXPECT_FALSE(shown.checked);  // off each time the dialog opens
    EXPECT_NE(shown.caption.find("来源"), std::string::npos);
  }
  std::vector<std::string> plainLines, sourceLines;
  ASSERT_TRUE(ReadLineFile(plain, plainLines));
  ASSERT_TRUE(ReadLineFile(withSources, sourceLines));
  ASSERT_EQ(plainLines.size(), 4u);
  ASSERT_EQ(sourceLines.size(), 4u);
  EXPECT_EQ(sourceLines[0], plainLines[0] + "," + Gbk("来源"));
  for (std::size_t row = 0; row < 3; ++row) {
    const std::string cell = ",\"" + DescribeSource(*List().SourceOf(row)) + "\"";
    EXPECT_EQ(sourceLines[row + 1], plainLines[row + 1] + cell);
  }
}

TEST_F(ProvenanceEndToEndTest, OpeningARowsSourceShowsItInTheTestBrowserWithoutNewRows) {
  SearchTwoEngines(QStringLiteral("valves"));
  const std::size_t row = RowOf("苏州某某阀门");
  const std::string address = List().SourceOf(row)->address;
  auto* view = Find<QTableView>("LVUsers");
  view->selectionModel()->select(view->model()->index(static_cast<int>(row), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  server_->ClearRequests();
  Find<QAction>("N7")->trigger();

  Browser& testBrowser = window_->Harvest().TestBrowser();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto document = testBrowser.Document();
        return document && document->address == address;
      },
      kLoadMs));
  EXPECT_EQ(Find<QTabWidget>("suiPageControl3")->currentIndex(), HarvestRegion::kTestAddressPage);
  ASSERT_EQ(Targets().size(), 1u);
  EXPECT_EQ(address.substr(address.size() - Targets()[0].size()), Targets()[0]);
  EXPECT_EQ(List().Size(), 3u);

  // The same page through "测试" is harvested: the rows could have come.
  server_->ClearRequests();
  window_->Harvest().ContactPage().onTestAddress(address);
  ASSERT_TRUE(WaitUntil([&] { return List().Size() == 4; }, kLoadMs));
  EXPECT_EQ(List().SourceOf(RowOf("苏州某某阀门"))->kind, HarvestSourceKind::Engine);
}

TEST_F(ProvenanceEndToEndTest, ARowWithoutASourceSaysSo) {
  ContactRecord typed;
  typed.Company = Gbk("手工");
  typed.Phone = "12345";
  List().Append(typed);
  auto* view = Find<QTableView>("LVUsers");
  view->selectionModel()->select(view->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Find<QAction>("N7")->trigger();
  ASSERT_EQ(messages_.informed.size(), 1u);
  EXPECT_EQ(messages_.informed[0], Gbk("这一行没有记下来源网页"));
  EXPECT_FALSE(window_->Harvest().TestBrowser().Document().has_value());
}

}  // namespace
}  // namespace sarvex::test
