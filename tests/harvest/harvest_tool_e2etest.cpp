// sarvex-harvest, the harvester without a window, run as a program on fixture
// pages: local files and pages of the fixture server, a bounded crawl, and its
// answers to bad command lines and pages that cannot be loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/harvest/crawl_site.h"
#include "tests/harvest/harvest_tool_run.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

std::string Page(const char* name) { return FixturePath(std::string("pages/") + name).string(); }

TEST(HarvestTool, AFixtureFileGivesItsLinesAndTheExportsCsv) {
  ScratchDir dir;
  const ToolRun run =
      Harvest({"--links", "--mail", "--digits", "--contacts", "--contact-rules", "original",
               "--csv", (dir / "contacts.csv").string(), Page("harvest_contacts.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string jobLines =
      "info@example.cn\nsales@hzjx.example.cn\n"
      "0571-11112222\n0571-11112223\n13800001111\n0574-33334444\n";
  EXPECT_EQ(run.out,
            "file:///company/1\nfile:///company/2\nfile:///news/3\nmailto:info@example.cn\n" +
                jobLines + jobLines);  // the source file's jobs, then the text file's
  std::string csv;
  ASSERT_TRUE(ReadWholeFile(dir / "contacts.csv", csv));
  EXPECT_EQ(csv, LoadFixture("harvest_contacts_expected.csv"));
}

TEST(HarvestTool, PagesOfTheServerWithWordsDelimitersAndAFileForTheLines) {
  FixtureServer server;
  ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "lines.txt", "old\r\n"));
  const ToolRun run =
      Harvest({"--links", "--include", "company", "--link-text", "某某", "--delimited", "--begin",
               "联系我们 (", "--end", ")", "--content", "--output", (dir / "lines.txt").string(),
               server.Address("/s?fixture=harvest_contacts")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string lines;
  ASSERT_TRUE(ReadWholeFile(dir / "lines.txt", lines));
  const std::string base = "http://" + server.Host().toStdString();
  EXPECT_EQ(lines,
            "old\r\n" + base + "/company/1\r\n" + base + "/company/2\r\ninfo@example.cn\r\n");
}

TEST(HarvestTool, ACrawlIsBoundedByItsPageCount) {
  FixtureServer server;
  const std::string start = server.Address(kServedCrawlSiteOrder.front());
  ToolRun run = Harvest({"--crawl", "--max-pages", "2", "--k1", "fixture=crawl", "--links", start});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server.Requests().size(), 2u);

  server.ClearRequests();
  run = Harvest({"--crawl", "--max-pages", "50", "--k1", "fixture=crawl", "--digits", start});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server.Targets(), kServedCrawlSiteOrder);
  // The start page's number, from its source file and its text file.
  EXPECT_EQ(run.out, "0571-55556666\n0571-55556666\n");
}

// Company pages put "&nbsp;" between every label and its value, in GBK and in
// UTF-8 pages alike; the values come out clean.
TEST(HarvestTool, CompanyPagesWithNonBreakingSpacesGiveCleanValues) {
  FixtureServer server;
  struct Case {
    const char* page;
    const char* rules;
    const char* row;
  };
  // The default rules give the whole company name and address.
  const Case cases[] = {
      {"company_nbsp", "original",
       "\"杭州某某机械\",\"王小明经理\",\"0571-12345678\",\"13905711234\","
       "\"0571-12345679\",\"杭州市西湖区某某\",\"310012\",\"\",\"www.hzjx.example.cn\""},
      {"company_nbsp_utf8", "original",
       "\"杭州某某机械\",\"王小明经理\",\"0571-12345678\",\"13905711234\","
       "\"0571-12345679\",\"杭州市西湖区某某\",\"310012\",\"\",\"www.hzjx.example.cn\""},
      {"company_nbsp", "enhanced",
       "\"杭州某某机械有限公司\",\"王小明经理\",\"0571-12345678\",\"13905711234\","
       "\"0571-12345679\",\"杭州市西湖区某某路88号\",\"310012\",\"\",\"www.hzjx.example.cn\""},
      {"company_nbsp_utf8", "enhanced",
       "\"杭州某某机械有限公司\",\"王小明经理\",\"0571-12345678\",\"13905711234\","
       "\"0571-12345679\",\"杭州市西湖区某某路88号\",\"310012\",\"\",\"www.hzjx.example.cn\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.rules);
    const char* page = c.page;
    const ToolRun run = Harvest({"--contacts", "--contact-rules", c.rules, "--single-byte", "--gbk",
                                 "--csv", "-", server.Address(std::string("/c?fixture=") + page)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('?'), std::string::npos) << run.out;
    // The page text's single-byte characters, then the CSV (both GBK).
    EXPECT_NE(run.out.find("www.hzjx.example.cn/ - "), std::string::npos) << run.out;
    const std::size_t csv = run.out.find(Gbk("公司名称"));
    ASSERT_NE(csv, std::string::npos) << run.out;
    EXPECT_NE(GbkToUtf8(run.out.substr(csv)).find(c.row), std::string::npos)
        << GbkToUtf8(run.out.substr(csv));
  }
}

// The crawl loads addresses as the page wrote them (servers tell letter case
// apart) and its words meet Chinese in paths and queries.
TEST(HarvestTool, TheCrawlKeepsLetterCaseAndMatchesChineseWords) {
  FixtureServer server;
  const std::string start = server.Address("/start?fixture=links_chinese");
  ToolRun run = Harvest({"--crawl", "--max-pages", "10", "--k1", "", "--links", start});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> all = server.Targets();
  EXPECT_NE(std::find(all.begin(), all.end(), "/CaseSensitive/Path.html"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "/news/Today.html"), all.end());

  server.ClearRequests();
  run = Harvest({"--crawl", "--max-pages", "3", "--k1", "公司", "--k3", "广告", "--links", start});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/start?fixture=links_chinese",
                                                        "/%E5%85%AC%E5%8F%B8/Products/Index.html",
                                                        "/find?q=%B9%AB%CB%BE&Page=2"}));

  // The second include word, the second exclude word and the link-text word.
  server.ClearRequests();
  run = Harvest({"--crawl", "--max-pages", "5", "--k1", "", "--k2", "公司", "--k4", "find",
                 "--link-text", "公司", "--links", start});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server.Targets(),
            (std::vector<std::string>{"/start?fixture=links_chinese",
                                      "/%E5%85%AC%E5%8F%B8/Products/Index.html"}));
}

TEST(HarvestTool, ACrawlOfDeadLinksEndsAtItsPageCount) {
  FixtureServer server;
  const std::string dead = ClosedAddress();
  std::string page = "<html><body>";
  for (int i = 0; i < 30; ++i) page += "<a href=\"" + dead + "/" + std::to_string(i) + "\">x</a>";
  page += "</body></html>";
  server.RouteHtml("^/dead$", QByteArray::fromStdString(page));
  const ToolRun run =
      Harvest({"--crawl", "--max-pages", "3", "--k1", "", "--links", server.Address("/dead")});
  ASSERT_EQ(run.status, 2) << run.err;  // some page failed
  EXPECT_EQ(server.Targets(), std::vector<std::string>{"/dead"});
  // The start page and two dead links: three pages tried, two reported.
  std::size_t reported = 0;
  for (std::size_t at = run.err.find("could not be reached"); at != std::string::npos;
       at = run.err.find("could not be reached", at + 1)) {
    ++reported;
  }
  EXPECT_EQ(reported, 2u) << run.err;
}

// A page far bigger than one script answer may carry is read in slices: every
// link arrives, in order, with the text around them.
TEST(HarvestTool, ABigPageIsHarvestedWhole) {
  ScratchDir dir;
  const int links = 150000;
  {
    std::ofstream page(dir / "big.html", std::ios::binary);
    page << Gbk(
        "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>大页面</title></head><body>");
    const std::string paragraph =
        Gbk("<p>杭州某某机械有限公司&nbsp;联系人：王小明&nbsp;电话：&nbsp;0571-12345678</p>\n");
    for (int i = 0; i < links; ++i) {
      page << "<div><a href=\"/p/" << i << ".html\">" << Gbk("第") << i << "</a>" << paragraph
           << "</div>\n";
    }
    page << "</body></html>\n";
  }
  ASSERT_GT(std::filesystem::file_size(dir / "big.html"), 12u << 20);
  const ToolRun run =
      Harvest({"--links", "--delimited", "--begin", "第149999", "--end", "0571", "--timeout", "170",
               "--output", (dir / "lines.txt").string(), (dir / "big.html").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string written;
  ASSERT_TRUE(ReadWholeFile(dir / "lines.txt", written));
  // Every link in order, then the text after the last one (the page's end was read).
  std::string expected;
  for (int i = 0; i < links; ++i) expected += "file:///p/" + std::to_string(i) + ".html\r\n";
  ASSERT_EQ(written.substr(0, expected.size()), expected);
  EXPECT_TRUE(written.ends_with(Gbk("杭州某某机械有限公司 联系人：王小明 电话： \r\n")))
      << written.substr(expected.size());
}

TEST(HarvestTool, OutputIntoAMissingFolderIsRefusedAndNothingIsMade) {
  ScratchDir dir;
  const std::filesystem::path missing = dir / "no" / "such";
  for (const char* flag : {"--output", "--csv"}) {
    const ToolRun run =
        Harvest({"--links", flag, (missing / "out.txt").string(), Page("crawl_b.html")});
    EXPECT_EQ(run.status, 3) << flag;
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
  }
  const ToolRun run = Harvest({"--links", "--output", dir.path().string(), Page("crawl_b.html")});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("is a folder"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// Every harvesting switch through the engine, on one page shaped like a
// company's contact page; what the user gets is on standard output (UTF-8).
TEST(HarvestTool, EachHarvestingOptionOnARealPage) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--links"},
       "file:///Company/Intro.html\nhttp://www.google.test/company\nfile:///company/search.html\n"
       "file:///company/Map.html\n"},
      // An include word brings in the exclude words, "google" and "search" unless given.
      {{"--links", "--include", "company"},
       "file:///Company/Intro.html\nfile:///company/Map.html\n"},
      {{"--links", "--include", "company", "--exclude", "map"},
       "file:///Company/Intro.html\nhttp://www.google.test/company\nfile:///company/search.html\n"},
      {{"--links", "--link-text", "公司"}, "file:///Company/Intro.html\n"},
      {{"--delimited", "--content"}, "9-17\n"},
      {{"--delimited", "--begin", "热线：", "--end", "分机", "--content"}, "400-8001234 \n"},
      {{"--double-byte", "--content"},
       "公司简介地图站内搜索收藏客服邮箱：或热线：分机手机：订单号：备注（周一至周五）营业网站地图"
       "\n"},
      // The page source's scan only: the text file is not saved.
      {{"--mail", "--source"}, "info@example.cn\n"},
      {{"--mail", "--separator", "#", "--content"}, "sales@example.cn\n"},
      // Runs of 7 to 13 digits by default; the 18-digit order number is too long.
      {{"--digits", "--content"}, "400-8001234\n13905711234\n"},
      {{"--digits", "--min-digits", "12", "--max-digits", "20", "--content"},
       "202612130001234567\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(Page("harvest_options.html"));
    const ToolRun run = Harvest(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.args.front() << " " << c.args.size();
  }
  // The single-byte characters, "&nbsp;" as spaces; the temporary content
  // file's name is not on the page and gives no line.
  const ToolRun run = Harvest({"--single-byte", "--content", Page("harvest_options.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find(".tmp"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("sales#example.cn  info@example.cn"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("400-8001234  12 13905711234 202612130001234567"), std::string::npos);
  EXPECT_EQ(run.out.find('?'), std::string::npos);
}

// Control characters on a page (ESC, BEL, backspace, ...) reach no CSV cell:
// each is a space there.
TEST(HarvestTool, TheCsvCarriesNoControlCharacters) {
  const ToolRun run = Harvest(
      {"--contacts", "--contact-rules", "original", "--csv", "-", Page("company_controls.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string row = run.out.substr(run.out.find("\r\n") + 2);
  EXPECT_NE(row.find("\"info @example.cn\""), std::string::npos) << GbkToUtf8(row);
  for (const char c : run.out) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n')
        << static_cast<int>(c) << " in " << GbkToUtf8(run.out);
  }
}

// Engines 1 and 6 cut their pages at their own markers; the others, and the
// test address, at "快照".
TEST(HarvestTool, EachEngineCutsContactBlocksAtItsMarker) {
  ScratchDir dir;
  struct Case {
    const char* fixture;
    const char* tag;
    std::size_t rows;
  };
  const Case cases[] = {
      {"harvest_marker_yahoo.txt", "1", 2},    {"harvest_marker_bing.txt", "6", 2},
      {"harvest_marker_snapshot.txt", "2", 2}, {"harvest_marker_snapshot.txt", "0", 2},
      {"harvest_marker_yahoo.txt", "6", 1},    {"harvest_marker_bing.txt", "0", 1},
  };
  for (const Case& c : cases) {
    const std::filesystem::path page = dir / (std::string(c.fixture) + ".html");
    std::ofstream(page, std::ios::binary) << "<html><head><meta charset=\"gbk\"></head><body><pre>"
                                          << LoadFixture(c.fixture) << "</pre></body></html>";
    const ToolRun run = Harvest({"--contacts", "--engine-tag", c.tag, "--csv", "-", page.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t lines =
        static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    EXPECT_EQ(lines, c.rows + 1) << c.fixture << " tag " << c.tag;  // the captions, then the rows
  }
}

// No one sees the harvester's pages: it fetches their style sheets, not their
// pictures or icons.
TEST(HarvestTool, TheHarvesterFetchesNoPictures) {
  FixtureServer server;
  server.RouteHtml("^/goods$",
                   QByteArray::fromStdString(
                       Gbk("<html><head><link rel=\"stylesheet\" href=\"/site.css\"></head><body>"
                           "<img src=\"/photo.png\"><a href=\"/company/1\">某某公司</a>"
                           "</body></html>")));
  const ToolRun run = Harvest({"--links", server.Address("/goods")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, server.Address("/company/1") + "\n");
  EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/goods", "/site.css"}));
}

// A live engine's page is read with that engine's selectors: one row per result
// with contacts. --engines names every engine with its state.
TEST(HarvestTool, ALiveEnginesPageGivesOneRowPerResult) {
  const std::string page = Page("results_360_utf8.html");
  ToolRun run = Harvest({"--contacts", "--engine", "360", "--csv", "-", page});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 3) << run.out;
  run = Harvest({"--engines"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("360"), std::string::npos);
  EXPECT_NE(run.out.find("360搜索\tanswers"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("yahoo\tclosed"), std::string::npos) << run.out;
}

TEST(HarvestTool, BadCommandLinesAndPagesThatCannotBeLoaded) {
  ToolRun run = Harvest({"--max-pages", "3", Page("crawl_a.html")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--max-pages belongs to --crawl"), std::string::npos) << run.err;
  run = Harvest({"--crawl", "http://127.0.0.1:9/"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--crawl needs --max-pages"), std::string::npos) << run.err;
  run = Harvest({"--links", "--nonsense"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unknown option --nonsense"), std::string::npos) << run.err;
  run = Harvest({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: sarvex-harvest"), std::string::npos);

  const std::string refused = ClosedAddress() + "/";
  run = Harvest({"--links", "--timeout", "20", refused, "no-such-page.html", "ftp://127.0.0.1/x",
                 FixturePath("pages").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot load " + refused + ": the page could not be reached"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("cannot load no-such-page.html: no such file"), std::string::npos);
  EXPECT_NE(run.err.find("cannot load ftp://127.0.0.1/x: only http:// and https://"),
            std::string::npos);
  EXPECT_NE(run.err.find(": it is a folder"), std::string::npos);
  EXPECT_NE(run.err.find("no page could be loaded"), std::string::npos);

  // One page that failed fails the run; the other is harvested all the same.
  run = Harvest({"--links", "no-such-page.html", Page("crawl_b.html")});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "file:///site?fixture=crawl_c\n");
  EXPECT_NE(run.err.find("1 page of 2 failed"), std::string::npos) << run.err;

  // A run that went well says nothing on standard error: the engine's own
  // messages are held back.
  run = Harvest({"--links", Page("crawl_b.html")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// An address that gives a file to download, or a page that reloads itself for
// ever, says so instead of running out of time.
TEST(HarvestTool, ADownloadOrAReloadingPageIsNamedAsSuch) {
  FixtureServer server;
  const std::string download = server.Address("/files?fixture=price_list_download");
  const std::string reloading = server.Address("/loop?fixture=refresh_loop");
  const ToolRun run = Harvest({"--links", "--timeout", "5", download, reloading});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("cannot load " + download + ": the address gave a download, not a page"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("cannot load " + reloading + ": the page kept reloading itself"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("no page within"), std::string::npos) << run.err;
}

// The exit status tells a script whether every page was harvested: 0 every
// page, 1 wrong usage, 2 some page failed, 3 an output not written.
TEST(HarvestTool, TheExitStatusTellsWhetherEveryPageWasHarvested) {
  const std::string help = Harvest({"--help"}).out;
  for (const char* line : {"  0  every page", "  1  wrong usage", "  2  some page failed",
                           "  3  an output could not be written"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }

  // No harvesting switch: the switches there are, and wrong usage.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--jsonl", "-", Page("crawl_b.html")},
        std::vector<std::string>{Page("crawl_b.html")},
        std::vector<std::string>{"--content", Page("crawl_b.html")},
        std::vector<std::string>{"--crawl", "--max-pages", "1", Page("crawl_b.html")}}) {
    const ToolRun run = Harvest(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("nothing to harvest: give at least one of --links, --delimited, "
                           "--double-byte, --single-byte, --mail, --digits, --contacts"),
              std::string::npos)
        << run.err;
  }

  // Block selectors the engine cannot read are the command line's fault.
  ToolRun run = Harvest({"--contacts", "--block-selector", "!!!", "--csv", "-",
                         Page("harvest_contacts.html"), Page("crawl_b.html")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("the block selectors are no CSS selectors the engine can read: !!!"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");

  // A server's error page, with a body of its own or an empty one, is a failed
  // page: nothing of it (nor of the engine's own error page) is harvested.
  FixtureServer server;
  server.RouteHtml("^/missing$",
                   QByteArray::fromStdString(Gbk("<html><body><p>找不到 13800001111 "
                                                 "<a href=\"/home\">首页</a></p></body></html>")),
                   404);
  server.RouteHtml("^/empty$", QByteArray(), 404);
  server.RouteHtml("^/broken$", QByteArray("<html><body>oops</body></html>"), 500);
  for (const char* path : {"/missing", "/empty", "/broken"}) {
    SCOPED_TRACE(path);
    run = Harvest({"--links", "--single-byte", "--digits", "--content", server.Address(path)});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string status = std::string(path) == "/broken" ? "500" : "404";
    // An empty error page gives the engine's own error page, never harvested.
    EXPECT_NE(run.err.find("cannot load " + server.Address(path) +
                           (std::string(path) == "/empty"
                                ? ": the page could not be reached: 网页不存在 (HTTP 404)"
                                : ": the server answered with an error page, HTTP " + status)),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('<'), std::string::npos) << run.err;
  }
  // One page of two failed: the other is harvested, the run says how many failed.
  run = Harvest({"--links", server.Address("/missing"), Page("crawl_b.html")});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "file:///site?fixture=crawl_c\n");
  EXPECT_NE(run.err.find("1 page of 2 failed"), std::string::npos) << run.err;

  // A server that takes the connection and never answers: the page timed out.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const std::string address = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/";
  run = Harvest({"--links", "--timeout", "2", address});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("cannot load " + address + ": no page within 2 seconds"),
            std::string::npos)
      << run.err;

  // Every page harvested.
  run = Harvest({"--links", server.Address("/s?fixture=harvest_contacts"), Page("crawl_b.html")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// --jsonl: each line and each record is one JSON object a JSON reader takes,
// with its page as the source; the plain lines still go to standard output.
TEST(HarvestTool, JsonLinesCarryEachRecordAndLineWithItsSource) {
  FixtureServer server;
  ScratchDir dir;
  const std::string jsonl = (dir / "out.jsonl").string();
  const std::string address = server.Address("/s?fixture=harvest_contacts");
  const ToolRun run = Harvest({"--engine-tag", "2", "--links", "--mail", "--contacts",
                               "--contact-rules", "original", "--jsonl", jsonl, address});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLineFile(jsonl, lines));
  std::vector<std::string> texts, companies;
  for (const std::string& line : lines) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    const QJsonObject object = document.object();
    const QJsonObject source = object["source"].toObject();
    EXPECT_EQ(source["kind"].toString(), "engine") << line;
    EXPECT_EQ(source["engine"].toInt(), 2);
    EXPECT_EQ(source["engineCaption"].toString(), "baidu");
    EXPECT_EQ(source["address"].toString().toStdString(), address);
    EXPECT_TRUE(source["time"].toString().endsWith('Z')) << line;
    if (object["kind"].toString() == "line") {
      texts.push_back(object["text"].toString().toStdString());
    } else {
      ASSERT_EQ(object["kind"].toString(), "contact") << line;
      EXPECT_EQ(object.size(), 12) << line;  // kind, ten fields, source
      companies.push_back(object["company"].toString().toStdString());
    }
  }
  // The JSON has every plain line, in order.
  std::string plain;
  for (const std::string& text : texts) plain += text + "\n";
  EXPECT_EQ(plain, run.out);
  EXPECT_EQ(companies, (std::vector<std::string>{"杭州某某机械", "宁波某某"}));

  // With "-" the JSON takes standard output's place; a crawled page is the crawl's.
  const ToolRun crawl = Harvest({"--crawl", "--max-pages", "1", "--digits", "--jsonl", "-",
                                 server.Address("/site?fixture=crawl_index")});
  ASSERT_EQ(crawl.status, 0) << crawl.err;
  const QJsonObject first =
      QJsonDocument::fromJson(QByteArray::fromStdString(crawl.out.substr(0, crawl.out.find('\n'))))
          .object();
  EXPECT_EQ(first["text"].toString(), "0571-55556666");
  EXPECT_EQ(first["source"].toObject()["kind"].toString(), "crawl");
  EXPECT_EQ(first["source"].toObject().contains("engine"), false);

  EXPECT_EQ(Harvest({"--csv", "-", "--jsonl", "-", address}).status, 1);
}

}  // namespace
}  // namespace sarvex::test
