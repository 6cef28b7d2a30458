// The main window with the real browser engine against the fixture server: what
// each engine is asked, page turning by the pages' own links, and engine pages
// showing up as their results arrive.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "browser/ui/webengine_browser.h"
#include "browser/ui/webengine_browser_factory.h"
#include "common/codepage.h"
#include "common/settings_store.h"
#include "search/engine_page_state.h"
#include "search/engine_switches.h"
#include "tests/support/end_to_end_window.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

// Generous: eleven browser processes may start at once on a busy machine.
constexpr int kLoadMs = 60000;

// Opens and shows the main window after the base fixture has set up; each test then drives it
// through its widgets by object name.
class SearchEndToEndTest : public EndToEndWindowTest {
 protected:
  void SetUp() override {
    EndToEndWindowTest::SetUp();
    window_ = std::make_unique<MainWindow>(Setup());
    window_->show();
  }

  // Puts the keyword in the box and clicks one button: below, "suiButton2" asks all eleven engines
  // and "suiButton1" only the switched-on ones.
  void Search(const QString& keyword, const char* button) {
    Find<QComboBox>("theKey")->setEditText(keyword);
    Find<QPushButton>(button)->click();
  }

  // Looks up engine n's page in the upper tab widget and reports whether its tab is shown.
  bool TabVisible(int n) const {
    auto* pages = Find<QTabWidget>("suiPageControl1");
    return pages->isTabVisible(pages->indexOf(window_->Engines().Page(n)));
  }

  // True only once engine n's browser holds a document whose address contains the given part; a
  // browser with no document yet counts as not loaded.
  bool Loaded(int n, std::string_view addressPart) const {
    const auto document = window_->EngineBrowser(n)->Document();
    return document && document->address.find(addressPart) != std::string::npos;
  }
};

TEST_F(SearchEndToEndTest, EachEngineReceivesItsPathAndQuery) {
  Search("a b&c", "suiButton2");
  // Requests may arrive in any order, so the targets and the expected list are both sorted before
  // they are compared.
  ASSERT_TRUE(WaitUntil([] { return server_->Requests().size() >= 11; }, kLoadMs));
  std::vector<std::string> targets = Targets();
  // Eight engines receive the keyword as typed, so its blank reaches the server as %20 and its
  // ampersand raw; the three others escape it themselves, with "+" and "%26".
  std::vector<std::string> expected{"/s?p=a%20b&c",
                                    "/s?wd=a%20b&c",
                                    "/search?q=a%20b&c&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW",
                                    "/web?query=a%20b&c",
                                    "/p?w=a%20b&c",
                                    "/search?q=a+b%26c&form=QBRE&filt=all",
                                    "/search?q=a%20b&c",
                                    "/search?search=a%20b&c",
                                    "/q?pid=s.idx&w=a%20b&c",
                                    "/web?q=a+b%26c",
                                    "/so?q=a+b%26c"};
  std::sort(targets.begin(), targets.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);
}

TEST_F(SearchEndToEndTest, KeywordsInUtf8FormArriveEncodedByteForByte) {
  // Each click toggles a switch: this turns 1 to 3 off and 6, 10 and 11 on, the three engines that
  // UTF-8 escape their keyword.
  for (const char* name : {"s1", "s2", "s3", "s6", "s10", "s11"}) Find<QCheckBox>(name)->click();
  Search(QString::fromUtf8("有限公司"), "suiButton1");
  ASSERT_TRUE(WaitUntil([] { return server_->Requests().size() >= 3; }, kLoadMs));
  std::vector<std::string> targets = Targets();
  std::sort(targets.begin(), targets.end());
  // The keyword's UTF-8 bytes, each percent-escaped; the box text arrives unchanged in these three
  // addresses.
  const std::string utf8 = "%E6%9C%89%E9%99%90%E5%85%AC%E5%8F%B8";
  EXPECT_EQ(targets, (std::vector<std::string>{"/search?q=" + utf8 + "&form=QBRE&filt=all",
                                               "/so?q=" + utf8, "/web?q=" + utf8}));
}

TEST_F(SearchEndToEndTest, NextClicksEveryNextLinkAndTheNextPageArrives) {
  // The page turns by both of its bars; each link reports its click before it
  // navigates.
  server_->RouteHtml(
      "^/s\\?wd=turn$",
      QByteArray::fromStdString(
          Gbk("<html><head><meta charset=\"gbk\"><script>function hit(id) {"
              " var r = new XMLHttpRequest(); r.open('GET', '/hit?' + id, false); r.send(); }"
              "</script></head><body>"
              "<div><a href=\"/s?wd=turn&pn=2\" onclick=\"hit('top')\">下一页</a></div>"
              "<p>结果</p>"
              "<div><a href=\"/s?wd=turn&pn=2\" onclick=\"hit('bottom')\">下一页</a></div>"
              "</body></html>")));
  for (const char* name : {"s1", "s3"}) Find<QCheckBox>(name)->click();  // switch 2 alone
  Search("turn", "suiButton1");
  // Waits for engine 2's first page, then clears the request list so that only what the next click
  // causes is checked.
  ASSERT_TRUE(WaitUntil([&] { return Loaded(2, "/s?wd=turn"); }, kLoadMs));
  server_->ClearRequests();
  // "ne" must click the next link in both bars: each onclick sends a synchronous request, so
  // "/hit?top" and "/hit?bottom" reach the server before the page navigates.
  Find<QPushButton>("ne")->click();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(2, "/s?wd=turn&pn=2"); }, kLoadMs));
  const std::vector<std::string> targets = Targets();
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/hit?top"), targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/hit?bottom"), targets.end());
  // The route matches only the address without pn, so page two is the server's generated page,
  // which holds this text.
  EXPECT_NE(window_->EngineBrowser(2)->Document()->bodyText.find(Gbk("结果 2-1")),
            std::string::npos);
  // Page two of the generated result pages has a previous link to page one.
  server_->ClearRequests();
  // "up" follows page two's previous link, which points at pn=1.
  Find<QPushButton>("up")->click();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(2, "pn=1"); }, kLoadMs));
  EXPECT_FALSE(window_->EngineBrowser(1)->Document());  // switch 1 off: never asked
}

TEST_F(SearchEndToEndTest, SearchAllShowsHiddenEnginePagesAsTheyLoad) {
  // Every engine but baidu hidden, as a user who switched them on and off leaves them.
  for (int n : {1, 3}) Find<QCheckBox>(("s" + std::to_string(n)).c_str())->click();
  // Clicking twice turns a switch on and then off, which leaves its page hidden, as the next check
  // shows for 4 and 11.
  for (int n = 4; n <= 11; ++n) {
    Find<QCheckBox>(("s" + std::to_string(n)).c_str())->click();
    Find<QCheckBox>(("s" + std::to_string(n)).c_str())->click();
  }
  for (int n : {1, 3, 4, 11}) ASSERT_FALSE(TabVisible(n)) << n;
  Search("all", "suiButton2");
  // The wait passes only once every one of the eleven tabs is visible, each shown when its
  // engine's page loads.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (int n = 1; n <= 11; ++n) {
          if (!TabVisible(n)) return false;
        }
        return true;
      },
      kLoadMs));
  for (int n = 1; n <= 11; ++n) EXPECT_TRUE(window_->EngineBrowser(n)->Document()) << n;
}

// Builds its own window in each test so settings can be written before the window reads them.
class EngineStartEndToEndTest : public EndToEndWindowTest {};

TEST_F(EngineStartEndToEndTest, TheEnginesOfShownPagesStartAheadOfTheFirstSearchAskingNothing) {
  MainWindowSetup setup = Setup();
  // Stores switch 5 as off, so the window starts with engine 5's page hidden.
  SettingsStore(setup.paths.settingsFile)
      .WriteSetting(SwitchValueName(5), SwitchValue(false), kEngineSwitchKey);
  window_ = std::make_unique<MainWindow>(std::move(setup));
  window_->show();
  // True once the engine's browser has a renderer; the reference dynamic_cast throws std::bad_cast
  // if the browser is not a WebEngineBrowser.
  const auto started = [this](int n) {
    return dynamic_cast<WebEngineBrowser&>(*window_->EngineBrowser(n)).HasRenderer();
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (int n = 1; n <= 11; ++n) {
          // Only the engines of shown pages must start; engine 5 is left out of the wait.
          if (n != 5 && !started(n)) return false;
        }
        return true;
      },
      kLoadMs));
  EXPECT_FALSE(started(5));  // switched off: its page is hidden
  for (int n = 1; n <= 11; ++n) {
    // Before any search each page is in the Results state, no browser holds a document and no
    // request has reached the server.
    EXPECT_EQ(window_->Engines().State(n), EnginePageState::Results) << n;
    EXPECT_FALSE(window_->EngineBrowser(n)->Document()) << n;
  }
  EXPECT_TRUE(Targets().empty());
  // "全部搜索" asks every engine, the one not started too.
  Find<QComboBox>("theKey")->setEditText("started");
  Find<QPushButton>("suiButton2")->click();
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (int n = 1; n <= 11; ++n) {
          if (!window_->EngineBrowser(n)->Document()) return false;
        }
        return true;
      },
      kLoadMs));
  // All eleven engines were asked, engine 5 included although its renderer had not started.
  EXPECT_EQ(Targets().size(), 11u);
  EXPECT_NE(window_->EngineBrowser(2)->Document()->address.find("/s?wd=started"),
            std::string::npos);
}

}  // namespace
}  // namespace sarvex::test
