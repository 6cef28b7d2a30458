// The engine browser against the fixture server: what it reads from pages, when
// it reports them, what its clicks do, and that pages cannot stop it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <algorithm>
#include <fstream>
#include <memory>

#include "browser/ui/webengine_browser.h"
#include "browser/ui/webengine_browser_factory.h"
#include "common/codepage.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

// What a browser reported, in order.
struct Reports {
  std::vector<PageSnapshot> documents;
  std::vector<std::pair<PageFailure, std::string>> failures;
  std::vector<std::string> statusTexts;
  std::vector<std::pair<int, int>> progress;
  std::vector<std::string> properties;
};

class WebEngineBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new FixtureServer;
    factory_ = new WebEngineBrowserFactory(QString());  // off the record
  }
  static void TearDownTestSuite() {
    delete factory_;
    delete server_;
  }

  void SetUp() override { server_->ClearRequests(); }

  // A browser (of `factory`) in a page of its own that reports into `reports`.
  WebEngineBrowser* MakeBrowser(Reports& reports, WebEngineBrowserFactory* factory = factory_) {
    pages_.push_back(std::make_unique<QWidget>());
    auto* browser = dynamic_cast<WebEngineBrowser*>(factory->Create(pages_.back().get()));
    browser->onDocumentComplete = [&reports](Browser&, const PageSnapshot& document) {
      reports.documents.push_back(document);
    };
    browser->onLoadFailed = [&reports](Browser&, PageFailure failure, std::string_view reason) {
      reports.failures.emplace_back(failure, std::string(reason));
    };
    browser->onStatusTextChange = [&reports](Browser&, std::string_view text) {
      reports.statusTexts.emplace_back(text);
    };
    browser->onProgressChange = [&reports](Browser&, int progress, int maximum) {
      reports.progress.emplace_back(progress, maximum);
    };
    browser->onPropertyChange = [&reports](Browser&, std::string_view property) {
      reports.properties.emplace_back(property);
    };
    return browser;
  }

  // Shows the latest page, so that the user can click into it.
  void ShowPage() {
    pages_.back()->resize(600, 500);
    pages_.back()->show();
  }

  // The widget of the browser's page that takes the user's mouse.
  static QWidget* MouseTarget(WebEngineBrowser* browser) {
    QWidget* view = browser->findChild<QWidget*>();
    if (!view) return nullptr;
    return view->focusProxy() ? view->focusProxy() : view;
  }

  // The user's mouse input (given the page's widget and the attempt's number),
  // given again as a user would while nothing comes of it: the engine can drop
  // input that reaches a page before its first frame, which a busy machine
  // paints well after the document was read.
  static bool UserInputUntil(WebEngineBrowser* browser,
                             const std::function<void(QWidget*, int)>& input,
                             const std::function<bool()>& effect) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      QWidget* target = MouseTarget(browser);
      if (!target) return false;
      input(target, attempt);
      if (WaitUntil(effect, 4000)) return true;
    }
    return false;
  }

  // A click of the user's at the top left of the browser's page, until `effect`.
  static bool UserClickUntil(WebEngineBrowser* browser, const std::function<bool()>& effect) {
    const auto click = [](QWidget* target, int) {
      QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
    };
    return UserInputUntil(browser, click, effect);
  }

  static bool Requested(const QByteArray& target) {
    for (const RecordedRequest& request : server_->Requests()) {
      if (request.target == target) return true;
    }
    return false;
  }

  static std::vector<QByteArray> TargetsStartingWith(const QByteArray& prefix) {
    std::vector<QByteArray> targets;
    for (const RecordedRequest& request : server_->Requests()) {
      if (request.target.startsWith(prefix)) targets.push_back(request.target);
    }
    return targets;
  }

  static std::vector<std::string> Addresses(const Reports& reports) {
    std::vector<std::string> addresses;
    for (const PageSnapshot& document : reports.documents) addresses.push_back(document.address);
    return addresses;
  }

  static FixtureServer* server_;
  static WebEngineBrowserFactory* factory_;
  std::vector<std::unique_ptr<QWidget>> pages_;
};

FixtureServer* WebEngineBrowserTest::server_ = nullptr;
WebEngineBrowserFactory* WebEngineBrowserTest::factory_ = nullptr;

TEST_F(WebEngineBrowserTest, SnapshotHoldsTheBodyAndTheLinksInGbk) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  const std::string address = server_->Address("/links?fixture=browser_links");
  browser->Navigate(address);
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));

  const PageSnapshot& document = reports.documents.front();
  EXPECT_EQ(document.address, address);
  EXPECT_EQ(document.bodyText, Gbk("中文标题\n第一段 文字，含“引号”\n甲 链接 乙粗 丙 丁"));
  EXPECT_TRUE(document.bodyHtml.starts_with("<body>")) << document.bodyHtml;
  EXPECT_TRUE(document.bodyHtml.ends_with("</body>")) << document.bodyHtml;
  EXPECT_NE(document.bodyHtml.find(Gbk("<div>第一段 文字，含“引号”</div>")), std::string::npos);
  const std::string origin = server_->Address("");
  const std::vector<std::pair<std::string, std::string>> links = {
      {origin + "/target?x=1&y=%D6%D0", Gbk("甲 链接")},
      {"http://127.0.0.1:9/abs", Gbk("乙粗")},
      {"javascript:void(0)", Gbk("丙")},
      {origin + "/page2.html#top", Gbk("丁")},
  };
  ASSERT_EQ(document.links.size(), links.size());
  for (std::size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(document.links[i].address, links[i].first) << i;
    EXPECT_EQ(document.links[i].text, links[i].second) << i;
  }
  ASSERT_TRUE(browser->Document());
  EXPECT_EQ(browser->Document()->bodyText, document.bodyText);
}

// Pages put "&nbsp;" (and other spaces GBK lacks) between labels and values;
// they reach the program as ASCII spaces, never as "?".
TEST_F(WebEngineBrowserTest, UnicodeSpacesOfThePageBecomeAsciiSpaces) {
  server_->RouteHtml("^/spaces$",
                     QByteArray::fromStdString(
                         Gbk("<html><body><p>电话：&nbsp;0571-12345678&nbsp;&nbsp;传真：&#x2002;1"
                             "&#x202F;2&#x205F;3&#x3000;4</p><a href=\"/x\">"
                             "www.example.org/&nbsp;-&nbsp;</a></body></html>")));
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/spaces"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  const PageSnapshot& page = reports.documents.front();
  EXPECT_EQ(page.bodyText, Gbk("电话： 0571-12345678  传真： 1 2 3　4\n\nwww.example.org/ - "));
  ASSERT_EQ(page.links.size(), 1u);
  EXPECT_EQ(page.links[0].text, "www.example.org/ - ");
}

TEST_F(WebEngineBrowserTest, ResultBlocksAreTheOutermostMatchesInDocumentOrder) {
  server_->RouteHtml(
      "^/blocks$",
      "<html><body><div class=r>one<div class=r>inner</div></div>"
      "<p class=s>two</p><div class=r>three</div><div class=x>no</div></body></html>");
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->SetResultBlockSelectors("div.r, p.s");
  browser->Navigate(server_->Address("/blocks"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 1; }));
  EXPECT_EQ(reports.documents[0].resultBlocks,
            (std::vector<std::string>{"one\ninner", "two", "three"}));
  EXPECT_FALSE(reports.documents[0].resultBlockSelectorsInvalid);

  browser->SetResultBlockSelectors("div[");  // no selector the engine can read
  browser->Navigate(server_->Address("/blocks"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 2; }));
  EXPECT_TRUE(reports.documents[1].resultBlocks.empty());
  EXPECT_TRUE(reports.documents[1].resultBlockSelectorsInvalid);
  EXPECT_EQ(reports.documents[1].bodyText, reports.documents[0].bodyText);
}

// A big page is read in slices; read in tiny ones, a page with characters
// outside the basic plane, Chinese and many links comes out as read whole.
TEST_F(WebEngineBrowserTest, APageReadInSlicesIsThePageReadWhole) {
  std::string html = "<html><body><div class=r>";
  for (int i = 0; i < 40; ++i) {
    html += Gbk("中文&#x1F600;x&nbsp;") + "<a href=\"/L" + std::to_string(i) + "?q=%D6%D0\">" +
            Gbk("链") + std::to_string(i) + "</a>";
  }
  html += "</div><div class=r>tail</div></body></html>";
  server_->RouteHtml("^/sliced$", QByteArray::fromStdString(html));
  Reports whole;
  WebEngineBrowser* wholeBrowser = MakeBrowser(whole);
  wholeBrowser->SetResultBlockSelectors("div.r");
  wholeBrowser->Navigate(server_->Address("/sliced"));
  Reports sliced;
  WebEngineBrowser* slicedBrowser = MakeBrowser(sliced);
  slicedBrowser->SetResultBlockSelectors("div.r");
  slicedBrowser->SetSnapshotSizes(SnapshotSizes{0, 7, 3});
  slicedBrowser->Navigate(server_->Address("/sliced"));
  ASSERT_TRUE(WaitUntil([&] { return !whole.documents.empty() && !sliced.documents.empty(); }));
  const PageSnapshot& a = whole.documents[0];
  const PageSnapshot& b = sliced.documents[0];
  EXPECT_EQ(b.address, a.address);
  EXPECT_EQ(b.bodyHtml, a.bodyHtml);
  EXPECT_EQ(b.bodyText, a.bodyText);
  EXPECT_EQ(b.resultBlocks, a.resultBlocks);
  ASSERT_EQ(b.links.size(), 40u);
  ASSERT_EQ(a.links.size(), 40u);
  for (std::size_t i = 0; i < a.links.size(); ++i) {
    EXPECT_EQ(b.links[i].address, a.links[i].address);
    EXPECT_EQ(b.links[i].text, a.links[i].text);
  }
  // The emoji has no GBK form; it stands as one "?", not two halves.
  EXPECT_NE(a.bodyText.find(Gbk("中文?x 链0")), std::string::npos) << a.bodyText;
  EXPECT_EQ(a.resultBlocks.size(), 2u);
}

TEST_F(WebEngineBrowserTest, DocumentCompleteFiresOncePerPageLoadFramesIncluded) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/frames?fixture=browser_frames"));
  ASSERT_TRUE(WaitUntil([&] {
    return !reports.documents.empty() && Requested("/inner?fixture=browser_links") &&
           Requested("/inner2?fixture=browser_links");
  }));
  // A report the frames still owed would come before the next page's.
  const std::vector<std::string> pages = {server_->Address("/frames?fixture=browser_frames"),
                                          server_->Address("/second?fixture=browser_links"),
                                          server_->Address("/third?fixture=browser_links")};
  for (std::size_t next = 1; next < pages.size(); ++next) {
    browser->Navigate(pages[next]);
    ASSERT_TRUE(WaitUntil([&] { return reports.documents.back().address == pages[next]; }));
  }
  EXPECT_EQ(Addresses(reports), pages);
}

TEST_F(WebEngineBrowserTest, ALoadReplacedBeforeItCompletesIsNotReported) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/first?fixture=browser_links"));
  browser->Navigate(server_->Address("/second?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  // A late report of the first would come before the next page's.
  const std::string third = server_->Address("/third?fixture=browser_links");
  browser->Navigate(third);
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.back().address == third; }));
  EXPECT_EQ(Addresses(reports),
            (std::vector<std::string>{server_->Address("/second?fixture=browser_links"), third}));
}

struct ClickCase {
  const char* text;
  std::vector<QByteArray> hits;  // in click order
};

TEST_F(WebEngineBrowserTest, ClickElementsByTextClicksEveryElementWhoseTextBeginsWithIt) {
  const std::vector<ClickCase> cases = {
      {"上一页", {"/hit?bar", "/hit?up"}},  // the enclosing bar, then its link
      {"下一页", {"/hit?next1", "/hit?bar2", "/hit?next2", "/hit?nextgt"}},
      {"<上一页", {}},
      {"\"引号'\\ 与", {"/hit?quote"}},  // quotes and backslash reach the page as text
  };
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/clicks?fixture=browser_clicks"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  for (const ClickCase& c : cases) {
    server_->ClearRequests();
    browser->ClickElementsByText(Gbk(c.text));
    // The page reports clicks in order, each before the next click runs; the
    // last case's clicks are all in once a later click has arrived.
    browser->ClickElementsByText(Gbk("终"));
    ASSERT_TRUE(WaitUntil([&] { return Requested("/hit?end"); })) << c.text;
    std::vector<QByteArray> hits = TargetsStartingWith("/hit?");
    hits.pop_back();
    EXPECT_EQ(hits, c.hits) << c.text;
  }
  EXPECT_EQ(reports.documents.size(), 1u);  // no click left the page
}

TEST_F(WebEngineBrowserTest, ClickingPageTurningLinksLoadsTheNextPage) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/s?wd=%D6%D0%CE%C4"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  browser->ClickElementsByText(Gbk("下一页"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() >= 2; }));
  EXPECT_EQ(reports.documents.back().address, server_->Address("/s?wd=%D6%D0%CE%C4&pn=2"));
  EXPECT_NE(reports.documents.back().bodyText.find(Gbk("结果 2-1")), std::string::npos);
  // The address went on the wire as given.
  EXPECT_TRUE(Requested("/s?wd=%D6%D0%CE%C4"));
}

TEST_F(WebEngineBrowserTest, SilentPagesOpenNoDialogsAndNoWindows) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->SetSilent(true);
  EXPECT_TRUE(browser->Silent());
  const std::string dialogs = server_->Address("/dialogs?fixture=browser_dialogs");
  browser->Navigate(dialogs);
  int popups = 0;
  QObject::connect(browser->findChild<QWebEnginePage*>(), &QWebEnginePage::newWindowRequested,
                   browser, [&popups] { ++popups; });
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty() && popups == 1; }));
  // The script ran on past its alert, was told "no" and got no answer.
  EXPECT_TRUE(Requested("/after-dialogs?confirm=false&prompt=null"));
  EXPECT_EQ(reports.documents[0].bodyText, Gbk("对话框之后"));
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(widget->isVisible() && qobject_cast<QDialog*>(widget))
        << widget->metaObject()->className();
  }
  // The pop-up the script asked for is not followed: no load starts before the
  // next page's.
  const std::string after = server_->Address("/after?fixture=browser_links");
  browser->Navigate(after);
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.back().address == after; }));
  EXPECT_EQ(Addresses(reports), (std::vector<std::string>{dialogs, after}));
  EXPECT_EQ(
      std::count_if(reports.statusTexts.begin(), reports.statusTexts.end(),
                    [](const std::string& text) { return text.starts_with(Gbk("正在打开")); }),
      2);
  EXPECT_FALSE(Requested("/popup"));
}

TEST_F(WebEngineBrowserTest, ALinkTheUserOpensInANewWindowOpensInThisBrowser) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  ShowPage();
  browser->Navigate(server_->Address("/?fixture=browser_new_window"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  ASSERT_TRUE(UserClickUntil(browser, [&] { return Requested("/opened?fixture=browser_links"); }));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 2; }));
  EXPECT_EQ(reports.documents[1].address, server_->Address("/opened?fixture=browser_links"));
}

TEST_F(WebEngineBrowserTest, TheStatusShowsTheLinkUnderTheMouse) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  ShowPage();
  browser->Navigate(server_->Address("/?fixture=browser_new_window"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  const std::string link = server_->Address("/opened?fixture=browser_links");
  const auto shown = [&](const std::string& text) {
    return !reports.statusTexts.empty() && reports.statusTexts.back() == text;
  };
  // Moved about on the link (a move to where the mouse is already is no move).
  ASSERT_TRUE(UserInputUntil(
      browser,
      [](QWidget* target, int attempt) {
        QTest::mouseMove(target, QPoint(100 + attempt % 2 * 10, 100));
      },
      [&] { return shown(link); }));
  // Off the link the status is empty again, as it is once the mouse leaves a link.
  QTest::mouseMove(MouseTarget(browser), QPoint(100, 450));
  EXPECT_TRUE(WaitUntil([&] { return shown(""); }));
}

TEST_F(WebEngineBrowserTest, ASilentPageCannotKeepTheBrowserFromLeavingIt) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->SetSilent(true);
  ShowPage();
  browser->Navigate(server_->Address("/?fixture=browser_leave"));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  // The page may only ask once the user has touched it.
  ASSERT_TRUE(UserClickUntil(browser, [&] { return Requested("/touched"); }));
  browser->Navigate(server_->Address("/left?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 2; }));
  EXPECT_EQ(reports.documents[1].address, server_->Address("/left?fixture=browser_links"));
  // The page did ask.
  EXPECT_TRUE(WaitUntil([&] { return Requested("/asked"); }));
}

TEST_F(WebEngineBrowserTest, ABrowserNeverNavigatedHasNoRendererAndNoDocument) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  EXPECT_FALSE(browser->HasRenderer());
  EXPECT_FALSE(browser->Document());
  browser->ClickElementsByText(Gbk("下一页"));
  browser->HideScrollBars();
  browser->SetSilent(true);
  EXPECT_FALSE(browser->HasRenderer());
  browser->Navigate(server_->Address("/?fixture=browser_links"));
  EXPECT_TRUE(browser->HasRenderer());
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
}

TEST_F(WebEngineBrowserTest, AnEngineStartedAheadSaysNothingAndItsFirstPageComesAsAnyOther) {
  // The first page asked for while the empty page still loads, and once it has.
  for (const bool emptyPageLoaded : {false, true}) {
    SCOPED_TRACE(emptyPageLoaded);
    server_->ClearRequests();
    Reports reports;
    WebEngineBrowser* browser = MakeBrowser(reports);
    browser->StartEngine();
    EXPECT_TRUE(browser->HasRenderer());
    if (emptyPageLoaded) {
      bool loaded = false;
      QObject::connect(browser->findChild<QWebEnginePage*>(), &QWebEnginePage::loadFinished,
                       [&loaded](bool) { loaded = true; });
      ASSERT_TRUE(WaitUntil([&] { return loaded; }));
      QApplication::processEvents();
      EXPECT_TRUE(reports.statusTexts.empty());
      EXPECT_TRUE(reports.progress.empty());
      EXPECT_TRUE(reports.properties.empty());
      EXPECT_TRUE(reports.documents.empty());
      EXPECT_FALSE(browser->Document());
      EXPECT_TRUE(server_->Requests().empty());
    }
    // While the empty page loads, the page asked for last is the one that comes.
    if (!emptyPageLoaded) browser->Navigate(server_->Address("/replaced?fixture=browser_links"));
    const std::string address = server_->Address("/started?fixture=browser_links");
    browser->Navigate(address);
    ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
    QApplication::processEvents();
    EXPECT_EQ(Addresses(reports), std::vector<std::string>{address});
    EXPECT_FALSE(Requested("/replaced?fixture=browser_links"));
    EXPECT_TRUE(reports.failures.empty());
    EXPECT_EQ(reports.statusTexts,
              (std::vector<std::string>{Gbk("正在打开 ") + address, Gbk("完成")}));
    ASSERT_FALSE(reports.progress.empty());
    EXPECT_EQ(reports.progress.back(), std::make_pair(100, 100));
  }
}

// A browser that fetches the harvested parts of pages asks for no picture,
// poster, video, font or icon, but for the style sheet and the script; a
// browser that fetches the whole page, loading the same page after it, asks
// for every one of them, which is what shows the first had every chance to.
TEST_F(WebEngineBrowserTest, HarvestingBrowsersFetchNothingThatOnlyShows) {
  server_->RouteHtml("^/(harvested|whole)/shop$",
                     QByteArray::fromStdString(Gbk(
                         "<!doctype html><html><head><meta charset=\"gbk\">"
                         "<title>店铺</title><link rel=\"icon\" href=\"icon.ico\">"
                         "<link rel=\"stylesheet\" href=\"site.css\">"
                         "<style>@font-face { font-family: shop; src: url(shop.woff2); }"
                         " body { font-family: shop, sans-serif; }</style>"
                         "<script src=\"site.js\"></script></head><body>"
                         "<div class=\"goods\"><img src=\"photo.png\" alt=\"产品\">"
                         "<video src=\"clip.webm\" poster=\"poster.png\" preload=\"auto\"></video>"
                         "<p>某某公司&nbsp;电话：0571-88886666</p></div></body></html>")));
  const std::vector<QByteArray> shown = {"photo.png", "poster.png", "clip.webm", "shop.woff2",
                                         "icon.ico"};
  const auto requested = [](const QByteArray& folder, const QByteArray& name) {
    return Requested("/" + folder + "/" + name);
  };
  WebEngineBrowserFactory harvesting(QString(), PageParts::Harvested);
  Reports harvested;
  MakeBrowser(harvested, &harvesting)->Navigate(server_->Address("/harvested/shop"));
  ASSERT_TRUE(WaitUntil([&] { return !harvested.documents.empty(); }));
  EXPECT_NE(harvested.documents[0].bodyText.find(Gbk("0571-88886666")), std::string::npos);

  Reports whole;
  MakeBrowser(whole)->Navigate(server_->Address("/whole/shop"));
  for (const QByteArray& name : shown) {
    EXPECT_TRUE(WaitUntil([&] { return requested("whole", name); })) << name.constData();
  }
  for (const QByteArray& name : shown) {
    EXPECT_FALSE(requested("harvested", name)) << name.constData();
  }
  EXPECT_TRUE(requested("harvested", "site.css"));
  EXPECT_TRUE(requested("harvested", "site.js"));
  pages_.clear();  // the browsers go before their factory
}

TEST_F(WebEngineBrowserTest, ALocalFilePathNavigates) {
  ScratchDir folder;
  const std::filesystem::path file = folder / "本地 页.html";
  std::ofstream(file, std::ios::binary) << LoadFixture("pages/browser_links.html");
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(Utf8ToGbk(file.string()));
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  EXPECT_TRUE(reports.documents[0].address.starts_with("file:///")) << reports.documents[0].address;
  EXPECT_EQ(reports.documents[0].bodyText,
            Gbk("中文标题\n第一段 文字，含“引号”\n甲 链接 乙粗 丙 丁"));
}

// The common load failures in Chinese words with the engine's code; an HTTP
// status by its number alone (the engine's text for it is its page's markup).
TEST(LoadErrorTextTest, CommonFailuresInChineseWithTheEnginesCode) {
  const std::pair<QString, QString> cases[] = {
      {LoadErrorText(false, -105, "net::ERR_NAME_NOT_RESOLVED"),
       "找不到服务器 (net::ERR_NAME_NOT_RESOLVED)"},
      {LoadErrorText(false, -102, "net::ERR_CONNECTION_REFUSED"),
       "服务器拒绝连接 (net::ERR_CONNECTION_REFUSED)"},
      {LoadErrorText(false, -118, "net::ERR_CONNECTION_TIMED_OUT"),
       "连接超时 (net::ERR_CONNECTION_TIMED_OUT)"},
      {LoadErrorText(false, -202, "net::ERR_CERT_AUTHORITY_INVALID"),
       "网站的证书有问题 (net::ERR_CERT_AUTHORITY_INVALID)"},
      {LoadErrorText(false, -999, ""), "网络错误 (-999)"},
      {LoadErrorText(true, 404, "No webpage was found: <strong jscontent=\"failedUrl\"></strong>"),
       "网页不存在 (HTTP 404)"},
      {LoadErrorText(true, 500, ""), "服务器内部错误 (HTTP 500)"},
      {LoadErrorText(true, 418, ""), "服务器拒绝了请求 (HTTP 418)"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST_F(WebEngineBrowserTest, AnAddressThatCannotBeLoadedNeverCompletes) {
  const std::string refused = ClosedAddress() + "/";
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 1; }));
  reports.statusTexts.clear();
  browser->Navigate(refused);
  ASSERT_TRUE(WaitUntil([&] { return !reports.failures.empty(); }));
  EXPECT_EQ(reports.failures[0].first, PageFailure::Unreachable);
  EXPECT_NE(reports.failures[0].second.find("ERR_CONNECTION_REFUSED"), std::string::npos)
      << reports.failures[0].second;
  // In Chinese words, the engine's code in parentheses.
  EXPECT_TRUE(reports.failures[0].second.starts_with(Gbk("服务器拒绝连接 (")))
      << GbkToUtf8(reports.failures[0].second);
  // The status text says why, where the window's status bar shows it.
  ASSERT_FALSE(reports.statusTexts.empty());
  EXPECT_EQ(reports.statusTexts.back(), Gbk("无法打开网页：") + reports.failures[0].second);
  EXPECT_EQ(reports.documents.size(), 1u);
  EXPECT_FALSE(browser->Document());  // the page shown is the engine's, not a document
  // The browser goes on working.
  browser->Navigate(server_->Address("/again?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 2; }));
}

TEST_F(WebEngineBrowserTest, AServerErrorPageIsADocument) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->Navigate(server_->Address("/?fixture=no_such_page"));  // 404 with a text
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  EXPECT_EQ(reports.documents[0].bodyText, "no fixture page no_such_page");
}

TEST_F(WebEngineBrowserTest, ReportsStatusProgressAndTitle) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  const std::string address = server_->Address("/status?fixture=browser_links");
  browser->Navigate(address);
  ASSERT_TRUE(WaitUntil([&] { return !reports.documents.empty(); }));
  // The engine reports "no link under the mouse" as the page comes; nothing
  // was hovered, so that wipes nothing.
  EXPECT_EQ(reports.statusTexts,
            (std::vector<std::string>{Gbk("正在打开 ") + address, Gbk("完成")}));
  ASSERT_FALSE(reports.progress.empty());
  EXPECT_EQ(reports.progress.back(), std::make_pair(100, 100));
  EXPECT_NE(std::find(reports.properties.begin(), reports.properties.end(), "title"),
            reports.properties.end());
}

TEST_F(WebEngineBrowserTest, HiddenScrollBarsStayHiddenOnEveryPage) {
  Reports reports;
  WebEngineBrowser* browser = MakeBrowser(reports);
  browser->HideScrollBars();
  browser->Navigate(server_->Address("/one?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 1; }));
  browser->Navigate(server_->Address("/two?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return reports.documents.size() == 2; }));
  for (const PageSnapshot& document : reports.documents) {
    EXPECT_TRUE(document.bodyHtml.starts_with("<body style=\"overflow: hidden;\">"))
        << document.bodyHtml;
  }
}

TEST_F(WebEngineBrowserTest, AHandlerMayDestroyItsBrowser) {
  Reports completed;
  WebEngineBrowser* first = MakeBrowser(completed);
  first->onDocumentComplete = [](Browser& browser, const PageSnapshot&) {
    delete dynamic_cast<WebEngineBrowser*>(&browser);
  };
  first->Navigate(server_->Address("/a?fixture=browser_links"));
  QPointer<QWidget> firstAlive(first);
  ASSERT_TRUE(WaitUntil([&] { return firstAlive.isNull(); }));

  Reports started;
  WebEngineBrowser* second = MakeBrowser(started);
  second->onStatusTextChange = [](Browser& browser, std::string_view) {
    delete dynamic_cast<WebEngineBrowser*>(&browser);  // while the page reports its load
  };
  QPointer<QWidget> secondAlive(second);
  second->Navigate(server_->Address("/b?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return secondAlive.isNull(); }));

  // Whatever the engine still had for the deleted browsers arrives while a
  // third one loads.
  Reports after;
  WebEngineBrowser* third = MakeBrowser(after);
  third->Navigate(server_->Address("/c?fixture=browser_links"));
  ASSERT_TRUE(WaitUntil([&] { return !after.documents.empty(); }));
}

}  // namespace
}  // namespace sarvex::test
