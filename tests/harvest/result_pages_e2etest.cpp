// Today's result pages through the real browser engine: one contact row per
// result on pages without the result marker, the marker's rule where a page
// still has it, the layouts mended from the settings store, and the listing
// engine's page as the engine serialises it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "app/harvest_region.h"
#include "common/codepage.h"
#include "common/settings_store.h"
#include "common/status_panels.h"
#include "common/ui/qt_text.h"
#include "common/ui/status_panel_bar.h"
#include "harvest/page_harvester.h"
#include "lists/contact_list.h"
#include "lists/ui/text_list_page.h"
#include "search/result_page_layouts.h"
#include "search/search_engine_table.h"
#include "search/ui/engine_pages.h"
#include "tests/support/end_to_end_window.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

constexpr int kLoadMs = 90000;

// The rows of the five-result fixture pages: results 1, 3 and 4 carry contacts,
// each row holds the values of its own result and of no other. The list keeps
// its own order, so rows are compared as a sorted set of their values
// (contact|phone|mobile|fax|address|e-mail|homepage). The original rules cut
// the addresses at their window.
const std::vector<std::string> kExpectedRows = {
    "||13905711234||深圳市南山区科技园|sales@szdz.example.cn|",
    "李大海先生|0574-87654321|||||www.nbmy.example.cn",
    "王小明经理|0571-12345678||0571-12345679|杭州市西湖区某某路||",
};
const std::vector<std::string> kExpectedLabelledRows = {
    "||13905711234||深圳市南山区科技园某某路1号|sales@szdz.example.cn|",
    "李大海先生|0574-87654321|||||www.nbmy.example.cn",
    "王小明经理|0571-12345678||0571-12345679|杭州市西湖区某某路88号||",
};

std::vector<std::string> RowValues(const std::vector<ContactRecord>& rows) {
  std::vector<std::string> values;
  for (const ContactRecord& r : rows) {
    values.push_back(GbkToUtf8(r.Contact + "|" + r.Phone + "|" + r.Mobile + "|" + r.Fax + "|" +
                               r.Address + "|" + r.Email + "|" + r.Homepage));
  }
  std::sort(values.begin(), values.end());
  return values;
}

class ResultPagesTest : public EndToEndWindowTest {
 protected:
  // The window is made by each test: some put layouts into the store first.
  void Open() {
    window_ = std::make_unique<MainWindow>(Setup());
    window_->show();
    Tick("cbAll");
  }

  void Tick(const char* name, bool on = true) {
    if (Find<QCheckBox>(name)->isChecked() != on) Find<QCheckBox>(name)->click();
  }

  // Searches engine n alone for `keyword` and waits for its page to be harvested.
  void SearchAlone(int n, const char* keyword) {
    for (int e = 1; e <= SearchEngineTable::kEngineCount; ++e) {
      Tick(("s" + std::to_string(e)).c_str(), e == n);
    }
    const std::size_t before = server_->Requests().size();
    Find<QComboBox>("theKey")->setEditText(QString::fromUtf8(keyword));
    Find<QPushButton>("suiButton1")->click();
    ASSERT_TRUE(WaitUntil(
        [&] {
          const auto document = window_->EngineBrowser(n)->Document();
          return server_->Requests().size() > before && document &&
                 document->address.find(keyword) != std::string::npos;
        },
        kLoadMs));
    QApplication::processEvents();
  }

  std::vector<ContactRecord> Rows() { return window_->Harvest().Contacts().Rows(); }

  static void ExpectNoQuestionMarks(const std::vector<ContactRecord>& rows) {
    for (const ContactRecord& row : rows) {
      for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(row.Field(f).find('?'), std::string::npos) << GbkToUtf8(row.Field(f));
      }
    }
  }
};

TEST_F(ResultPagesTest, EachEngineLayoutGivesOneRowPerResultWithContacts) {
  struct EnginePage {
    int engine;
    const char* route;  // the engine's query address on the fixture server
    const char* page;
  };
  const EnginePage pages[] = {
      {2, "^/s\\?wd=jixie", "results_baidu"},
      {3, "^/search\\?q=jixie[a-z]*&hl=", "results_google_utf8"},
      {4, "^/web\\?query=jixie", "results_sogou_utf8"},
      {6, "^/search\\?q=jixie[a-z]*&form=QBRE", "results_bing_utf8"},
      {10, "^/web\\?q=jixie", "results_ask_utf8"},
  };
  Open();
  for (const bool original : {false, true}) {
    Tick("cbOriginalRules", original);
    for (const EnginePage& p : pages) {
      SCOPED_TRACE(std::string(p.page) + (original ? " original" : " enhanced"));
      ASSERT_FALSE(
          SearchEngineTable::Default().Engine(*EngineOfNumber(p.engine))->resultSelectors.empty());
      server_->Route(p.route, p.page);
      window_->Harvest().Contacts().Clear();
      // A keyword of its own: the page left from the pass before has "jixie" too.
      SearchAlone(p.engine, original ? "jixieyuan" : "jixie");
      const std::vector<ContactRecord> rows = Rows();
      EXPECT_EQ(RowValues(rows), original ? kExpectedRows : kExpectedLabelledRows);
      ExpectNoQuestionMarks(rows);
    }
  }
}

TEST_F(ResultPagesTest, APageThatStillPrintsTheMarkerIsCutAtTheMarker) {
  // The marker after the third result only: the page is cut in two there, as
  // the marker rule says, and the result blocks are not used.
  QByteArray page = LoadFixture("pages/results_baidu.html").c_str();
  const QByteArray site = "www.szdz.example.cn</span>";
  ASSERT_TRUE(page.contains(site));
  page.replace(site, "www.szdz.example.cn " +
                         QByteArray::fromStdString(std::string(kSnapshotMarker)) + "</span>");
  server_->RouteHtml("^/s\\?wd=marker$", page);
  Open();
  SearchAlone(2, "marker");
  // The first piece mixes results 1 to 3, the second holds result 4's values.
  const std::vector<std::string> rows = RowValues(Rows());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(std::find(rows.begin(), rows.end(), kExpectedRows[1]), rows.end());
  EXPECT_EQ(std::find(rows.begin(), rows.end(), kExpectedRows[2]), rows.end());
}

TEST_F(ResultPagesTest, LayoutsInTheSettingsStoreReplaceTheBuiltInOnes) {
  {
    SettingsStore store(Setup().paths.settingsFile);
    // Engine 2 shows the Ask layout: told so, its results are found.
    ASSERT_TRUE(store.WriteSetting("2", ".PartialSearchResults-item", kResultBlocksKey));
    // Engine 6's selectors match nothing: the page is one block, as without them.
    ASSERT_TRUE(store.WriteSetting("6", ".no-such-result", kResultBlocksKey));
  }
  server_->Route("^/s\\?wd=mended$", "results_ask_utf8");
  server_->Route("^/search\\?q=nothing&form=QBRE", "results_bing_utf8");
  Open();
  Tick("cbOriginalRules");  // one row of every result's values is these rules' reading
  SearchAlone(2, "mended");
  EXPECT_EQ(RowValues(Rows()), kExpectedRows);
  window_->Harvest().Contacts().Clear();
  SearchAlone(6, "nothing");
  EXPECT_EQ(Rows().size(), 1u);  // every result's values in one row
}

TEST_F(ResultPagesTest, TheListingEngineGivesItsRowsOnTheEnginesMarkup) {
  server_->Route("^/so\\?q=", "listing_lowercase");
  Open();
  for (const bool original : {true, false}) {
    Tick("cbOriginalRules", original);
    window_->Harvest().Contacts().Clear();
    SearchAlone(11, original ? "minglu" : "mingluxin");
    std::vector<std::string> rows;
    for (const ContactRecord& r : Rows()) {
      rows.push_back(GbkToUtf8(r.Company + "|" + r.Address + "|" + r.Phone + "|" + r.Postcode));
    }
    std::sort(rows.begin(), rows.end());
    // The advertisement has another style and is no entry of the listing. The
    // original rules keep the cells as the markup cuts them.
    const std::vector<std::string> expected =
        original
            ? std::vector<
                  std::string>{"台州某某塑料厂|地址：台州市黄岩区某某路9号|0576-84445555 |318020",
                               "温州某某鞋业有限公司|地址：温州市鹿城区某某路8号|0577-88990011 "
                               "|325000"}
            : std::vector<std::string>{
                  "台州某某塑料厂|台州市黄岩区某某路9号|0576-84445555|318020",
                  "温州某某鞋业有限公司|温州市鹿城区某某路8号|0577-88990011|325000"};
    EXPECT_EQ(rows, expected);
    // A page that gave rows is a page of results: no "○" after its caption.
    auto* tabs = Find<QTabWidget>("suiPageControl1");
    EXPECT_EQ(ToGbk(tabs->tabText(tabs->indexOf(window_->Engines().Page(11)))), Gbk("人民"));
  }
}

TEST_F(ResultPagesTest, ChineseLinkWordsSelectLinksWhichKeepTheirCase) {
  server_->Route("^/s\\?wd=links$", "links_chinese");
  Open();
  Tick("cbAll", false);
  Tick("cbUrl");
  Find<QLineEdit>("EKey")->setText(QString::fromUtf8("公司"));
  Find<QLineEdit>("ENoKey")->setText(QString::fromUtf8("广告"));
  SearchAlone(2, "links");
  const std::string origin = server_->Address("");
  EXPECT_EQ(window_->Harvest().TextList().Lines(),
            (std::vector<std::string>{origin + "/%E5%85%AC%E5%8F%B8/Products/Index.html",
                                      origin + "/find?q=%B9%AB%CB%BE&Page=2"}));
}

// Each engine tab tells what its browser shows; a page asking the user to prove
// they are a person is not harvested and page turning leaves that engine alone
// until it shows results again.
TEST_F(ResultPagesTest, EngineTabsShowTheStateOfTheirPages) {
  const QByteArray contacts =
      QByteArray::fromStdString(Gbk("<p>电话：0571-12345678 联系人：王小明经理</p>"));
  // Its "下一页" marks the page when clicked; a later click of "probe" tells the
  // server whether it was.
  server_->RouteHtml("^/s\\?wd=check$",
                     QByteArray::fromStdString(Gbk(
                         "<html><head><title>check</title></head><body><h3>百度安全验证</h3>")) +
                         contacts + "<span onclick=\"document.title='turned'\">" +
                         QByteArray::fromStdString(Gbk("下一页")) +
                         "</span> <span onclick=\"fetch('/probe?' + document.title)\">probe</span>"
                         "</body></html>");
  server_->RouteHtml(
      "^/s\\?wd=moved$",
      "<html><body><script>location.replace('/antispider/?from=moved')</script></body></html>");
  server_->RouteHtml("^/antispider/", "<html><body>" + contacts + "</body></html>");
  server_->RouteHtml("^/s\\?wd=empty$",
                     QByteArray::fromStdString(
                         Gbk("<html><body><p>抱歉，没有找到相关的网页。</p></body></html>")));
  server_->RouteHtml("^/s\\?wd=broken$",
                     QByteArray::fromStdString(Gbk("<html><body>")) + contacts +
                         QByteArray::fromStdString(Gbk("<p>快照</p></body></html>")),
                     500);
  server_->Route("^/s\\?wd=solved$", "results_baidu");
  Open();
  auto* tabs = Find<QTabWidget>("suiPageControl1");
  auto caption = [&] { return ToGbk(tabs->tabText(tabs->indexOf(window_->Engines().Page(2)))); };
  auto panel = [&] {
    return window_->Status().PanelText(*StatusPanelOf(BrowserRole::EnginePage, 2));
  };

  SearchAlone(2, "check");
  EXPECT_EQ(caption(), Gbk("baidu ！"));
  EXPECT_EQ(panel().rfind(Gbk("需要验证"), 0), 0u) << GbkToUtf8(panel());
  EXPECT_EQ(Rows().size(), 0u);
  // "下一页" leaves the engine waiting for the user alone.
  Find<QPushButton>("ne")->click();
  // The page runs clicks in the order they are asked for.
  window_->EngineBrowser(2)->ClickElementsByText("probe");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<std::string> targets = Targets();
        return std::any_of(targets.begin(), targets.end(),
                           [](const std::string& t) { return t.starts_with("/probe?"); });
      },
      kLoadMs));
  const std::vector<std::string> asked = Targets();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/probe?check"), 1);

  SearchAlone(2, "moved");  // sent on to a verification address
  ASSERT_TRUE(WaitUntil([&] { return caption() == Gbk("baidu ！"); }, kLoadMs));
  EXPECT_EQ(Rows().size(), 0u);

  SearchAlone(2, "empty");
  EXPECT_EQ(caption(), Gbk("baidu ○"));
  EXPECT_EQ(panel(), Gbk("没有结果"));

  SearchAlone(2, "broken");  // the server's own error page, with contacts on it
  EXPECT_EQ(caption(), Gbk("baidu ×"));
  EXPECT_EQ(panel(), Gbk("无法打开网页：服务器内部错误 (HTTP 500)"));
  EXPECT_EQ(Rows().size(), 0u);

  SearchAlone(2, "solved");
  EXPECT_EQ(caption(), "baidu");
  EXPECT_EQ(Rows().size(), 3u);
  // A page of results turns again: the click left alone above could have gone out.
  Find<QPushButton>("ne")->click();
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<std::string> targets = Targets();
        return std::count(targets.begin(), targets.end(), "/s?wd=%BB%FA%D0%B5&pn=10") == 1;
      },
      kLoadMs));
}

// A page whose engine closed carries a live one, chosen from its tab's menu: it
// sends the keyword to that engine's address in the engine's form, gives one
// row per result, turns by the engine's next-page text and marks its
// verification page.
TEST_F(ResultPagesTest, APageCarryingALiveEngineSearchesHarvestsAndTurnsAsThatEngine) {
  struct LiveEngine {
    const char* caption;  // in the tab's menu
    const char* query;    // what the keyword 机械 sends
    const char* page;
    const char* next;  // what the page's next-page text asks for
  };
  const LiveEngine engines[] = {
      {"360搜索", "/s?q=%E6%9C%BA%E6%A2%B0", "results_360_utf8", "/s?q=%E6%9C%BA%E6%A2%B0&pn=2"},
      {"中国搜索", "/newssearch/all/allResults?q=%E6%9C%BA%E6%A2%B0", "results_chinaso_utf8",
       "/newssearch/all/allResults?q=%E6%9C%BA%E6%A2%B0&pn=2"},
      {"头条搜索", "/search?dvpf=pc&keyword=%E6%9C%BA%E6%A2%B0", "results_toutiao_utf8",
       "/search?dvpf=pc&keyword=%E6%9C%BA%E6%A2%B0&page_num=1"},
      {"神马搜索", "/s?q=%E6%9C%BA%E6%A2%B0", "results_shenma_utf8",
       "/s?q=%E6%9C%BA%E6%A2%B0&page=2"},
      {"DuckDuckGo", "/html/?q=%E6%9C%BA%E6%A2%B0", "results_duckduckgo_utf8",
       "/html/?q=%E6%9C%BA%E6%A2%B0&s=10"},
      {"Yandex",
       "/search/site/?text=%E6%9C%BA%E6%A2%B0&web=1&frame=1&searchid=3131712&tmpl_version=releases",
       "results_yandex_utf8", "/search/site/?text=%E6%9C%BA%E6%A2%B0&p=1"},
  };
  Open();
  for (int e = 2; e <= SearchEngineTable::kEngineCount; ++e)
    Tick(("s" + std::to_string(e)).c_str(), false);
  Tick("s1");
  auto* tabs = Find<QTabWidget>("suiPageControl1");
  auto caption = [&] { return tabs->tabText(tabs->indexOf(window_->Engines().Page(1))); };
  auto search = [&](const char* keyword) {
    Find<QComboBox>("theKey")->setEditText(QString::fromUtf8(keyword));
    Find<QPushButton>("suiButton1")->click();
  };
  auto asked = [&](const std::string& target) {
    return WaitUntil(
        [&] {
          const std::vector<std::string> targets = Targets();
          return std::find(targets.begin(), targets.end(), target) != targets.end();
        },
        kLoadMs);
  };
  for (const LiveEngine& e : engines) {
    SCOPED_TRACE(e.page);
    const std::unique_ptr<QMenu> menu(window_->Engines().EngineMenu(1));
    const QList<QAction*> actions = menu->actions();
    const auto chosen = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
      return a->text() == QString::fromUtf8(e.caption);
    });
    ASSERT_NE(chosen, actions.end());
    (*chosen)->trigger();
    EXPECT_EQ(caption(), QString::fromUtf8(e.caption));
    EXPECT_EQ(Find<QCheckBox>("s1")->text(), QString::fromUtf8(e.caption));

    server_->ClearRequests();
    server_->Route(std::string("^") + QRegularExpression::escape(e.query).toStdString() + "$",
                   e.page);
    window_->Harvest().Contacts().Clear();
    search("机械");
    ASSERT_TRUE(asked(e.query));
    ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 3; }, kLoadMs));
    QApplication::processEvents();
    EXPECT_EQ(RowValues(Rows()), kExpectedLabelledRows);
    EXPECT_EQ(caption(), QString::fromUtf8(e.caption));

    Find<QPushButton>("ne")->click();
    EXPECT_TRUE(asked(e.next));
    // The next search after the turned page has come.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const auto document = window_->EngineBrowser(1)->Document();
          return document && document->address.ends_with(e.next);
        },
        kLoadMs));

    server_->RouteHtml(
        "yanzheng",
        QByteArray::fromStdString(Gbk("<html><body><p>请完成安全验证后继续</p></body></html>")));
    search("yanzheng");
    EXPECT_TRUE(WaitUntil(
        [&] { return caption() == QString::fromUtf8(e.caption) + QString::fromUtf8(" ！"); },
        kLoadMs));
  }
}

// The choice of the settings page survives a restart; "恢复默认" puts the
// pages' own engines back, and a closed engine's failed page says what to do.
TEST_F(ResultPagesTest, AChosenEngineSurvivesARestartAndTheDefaultsComeBack) {
  Open();
  auto* choice = Find<QComboBox>("engineChoice1");
  ASSERT_NE(choice, nullptr);
  const int so360 = choice->findText(QString::fromUtf8("360搜索"));
  ASSERT_GE(so360, 0);
  choice->setCurrentIndex(so360);
  emit choice->activated(so360);
  window_.reset();

  Open();
  auto* tabs = Find<QTabWidget>("suiPageControl1");
  auto caption = [&] { return tabs->tabText(tabs->indexOf(window_->Engines().Page(1))); };
  EXPECT_EQ(caption(), QString::fromUtf8("360搜索"));
  EXPECT_EQ(Find<QComboBox>("engineChoice1")->currentText(), QString::fromUtf8("360搜索"));
  for (int e = 1; e <= SearchEngineTable::kEngineCount; ++e) {
    Tick(("s" + std::to_string(e)).c_str(), e == 1);
  }
  Find<QComboBox>("theKey")->setEditText("back");
  Find<QPushButton>("suiButton1")->click();
  // 360's page, read whole before the engine changes under it.
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto document = window_->EngineBrowser(1)->Document();
        return document && document->address.ends_with("/s?q=back");
      },
      kLoadMs));

  Find<QPushButton>("engineChoiceDefaults")->click();
  EXPECT_EQ(caption(), "yahoo");
  EXPECT_EQ(Find<QCheckBox>("s1")->text(), "yahoo");
  // Yahoo China answers no more: its page fails, and the status says what to do.
  server_->RouteHtml("^/s\\?p=back$", "", 404);
  Find<QPushButton>("suiButton1")->click();
  EXPECT_TRUE(WaitUntil([&] { return caption() == QString::fromUtf8("yahoo ×"); }, kLoadMs));
  EXPECT_EQ(window_->Status().PanelText(*StatusPanelOf(BrowserRole::EnginePage, 1)),
            Gbk("此搜索引擎已停止服务，右键点标签可换成其他引擎"));
}

TEST_F(ResultPagesTest, AnEngineThatCannotBeReachedSaysWhy) {
  const std::string refused = ClosedAddress().substr(std::string_view("http://").size());
  MainWindowSetup setup = Setup();
  setup.engines.SetHost(EngineId::Baidu, refused);
  window_ = std::make_unique<MainWindow>(std::move(setup));
  window_->show();
  for (int e = 1; e <= SearchEngineTable::kEngineCount; ++e) {
    Tick(("s" + std::to_string(e)).c_str(), e == 2);
  }
  Find<QComboBox>("theKey")->setEditText("refused");
  Find<QPushButton>("suiButton1")->click();
  auto* tabs = Find<QTabWidget>("suiPageControl1");
  ASSERT_TRUE(WaitUntil(
      [&] {
        return ToGbk(tabs->tabText(tabs->indexOf(window_->Engines().Page(2)))) == Gbk("baidu ×");
      },
      kLoadMs));
  const std::string panel = window_->Status().PanelText(*StatusPanelOf(BrowserRole::EnginePage, 2));
  EXPECT_NE(panel.find("ERR_CONNECTION_REFUSED"), std::string::npos) << GbkToUtf8(panel);
}

}  // namespace
}  // namespace sarvex::test
