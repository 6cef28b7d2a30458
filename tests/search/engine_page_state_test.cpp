/*
 * A table-driven check of ClassifyEnginePage. Each case builds a PageSnapshot from an address,
 * body text, links, result blocks and an HTTP status, then names the expected state for an engine
 * row, or for no engine when the row is user-defined. Together the cases fix an order of
 * precedence. A 404 or 500 status gives LoadFailed even on a page full of result marks. Result
 * blocks, a next-page link or a result marker make a page Results even when it contains a
 * verification phrase. Verification addresses can belong to one engine: the sorry path counts on
 * Google's host but not elsewhere.
 */
#include "search/engine_page_state.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "search/search_engine_table.h"

namespace sarvex {
namespace {

TEST(EnginePageState, PagesAreToldByTheirMarks) {
  struct Case {
    const char* name;
    int engine;  // its number; 0: a user-defined engine
    std::string address;
    std::string text;
    std::vector<PageLink> links;
    std::vector<std::string> blocks;
    EnginePageState state;
    // Zero means no status was given; only the last two cases set one.
    int httpStatus = 0;
  };
  // One link whose text is the next-page caption, for cases whose only mark of results comes from
  // their links.
  const std::vector<PageLink> nextLink = {{"http://e.test/s?pn=10", Gbk("下一页>")}};
  // Padding that makes a page long; the case that uses it also carries nextLink.
  const std::string longText(20000, 'x');
  // Engine numbers pick the row whose own marks apply: row 2 knows the wappass captcha address,
  // and row 3 knows the google.com sorry path, while the same path on row 2's test host stays
  // Results.
  const Case cases[] = {
      {"result blocks", 2, "http://e.test/s?wd=a", "a", {}, {"r1"}, EnginePageState::Results},
      {"a next-page link", 5, "http://e.test/p?w=a", "a", nextLink, {}, EnginePageState::Results},
      {"the result marker",
       7,
       "http://e.test/s",
       Gbk("结果 快照"),
       {},
       {},
       EnginePageState::Results},
      {"nothing of results",
       2,
       "http://e.test/s?wd=a",
       Gbk("抱歉，没有找到相关网页"),
       {},
       {},
       EnginePageState::NoResults},
      {"an engine's own verification address",
       2,
       "https://wappass.baidu.com/static/captcha/x",
       "",
       {},
       {},
       EnginePageState::VerificationNeeded},
      {"a generic verification address",
       3,
       "http://e.test/antispider",
       "",
       {},
       {},
       EnginePageState::VerificationNeeded},
      {"Google's sorry page",
       3,
       "https://www.google.com/sorry/index?continue=x",
       "",
       {},
       {},
       EnginePageState::VerificationNeeded},
      {"the sorry path elsewhere",
       2,
       "http://e.test/sorry/x",
       "",
       nextLink,
       {},
       EnginePageState::Results},
      {"a verification phrase on a short page",
       4,
       "http://e.test/web",
       Gbk("请输入验证码以继续访问"),
       {},
       {},
       EnginePageState::VerificationNeeded},
      {"an English phrase",
       10,
       "http://e.test/web",
       "Our systems have detected unusual traffic",
       {},
       {},
       EnginePageState::VerificationNeeded},
      {"a user-defined engine gets the generic marks",
       0,
       "http://u.test/captcha?x",
       "",
       {},
       {},
       EnginePageState::VerificationNeeded},
      // Results that mention a phrase (a search for "验证码") stay results.
      {"a phrase inside results",
       2,
       "http://e.test/s",
       Gbk("验证码识别"),
       {},
       {"r1", "r2"},
       EnginePageState::Results},
      {"a phrase on a long page",
       2,
       "http://e.test/s",
       Gbk("验证码") + longText,
       nextLink,
       {},
       EnginePageState::Results},
      // The server's own error page, however much it looks like results.
      {"an error page of the server",
       2,
       "http://e.test/s?wd=a",
       Gbk("结果 快照"),
       nextLink,
       {"r1", "r2"},
       EnginePageState::LoadFailed,
       500},
      {"a page not found", 5, "http://e.test/p", "", {}, {}, EnginePageState::LoadFailed, 404},
  };
  // One default table serves the listing check and every case.
  const SearchEngineTable table = SearchEngineTable::Default();
  // A listing's entries (parts of one shape holding numbers) without any other
  // mark of results: the page gives rows, so it has results.
  {
    PageSnapshot page;
    page.address = "http://e.test/so?q=a";
    page.bodyText =
        Gbk("企业名录 温州某某鞋业 电话:0577-88990011 台州某某塑料厂 电话:0576-84445555");
    page.repeatedParts = {{0, Gbk("温州某某鞋业 电话:0577-88990011")},
                          {0, Gbk("台州某某塑料厂 电话:0576-84445555")}};
    EXPECT_EQ(ClassifyEnginePage(page, table.Engine(EngineId::PeopleSearch)),
              EnginePageState::Results);
    // The same listing rows under a 404 status are classed as LoadFailed, so the status outranks
    // the rows.
    page.httpStatus = 404;
    EXPECT_EQ(ClassifyEnginePage(page, table.Engine(EngineId::PeopleSearch)),
              EnginePageState::LoadFailed);
  }
  for (const Case& c : cases) {
    // When EngineOfNumber gives no id, as in the user-defined case numbered 0, a null engine is
    // passed and only the generic marks can apply.
    const std::optional<EngineId> id = EngineOfNumber(c.engine);
    PageSnapshot page;
    page.address = c.address;
    page.bodyText = c.text;
    page.links = c.links;
    page.resultBlocks = c.blocks;
    page.httpStatus = c.httpStatus;
    // The case name is printed so that a failing row of the table can be found.
    EXPECT_EQ(ClassifyEnginePage(page, id ? table.Engine(*id) : nullptr), c.state) << c.name;
  }
}

}  // namespace
}  // namespace sarvex
