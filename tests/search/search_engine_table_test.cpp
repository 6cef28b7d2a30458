/*
 * Checks the default engine table: each switched engine's caption and the address built for a
 * keyword, the completeness and uniqueness of every known row, host overrides, numbers outside the
 * table, and a page carrying another engine's row. The addresses show two ways of placing the
 * keyword: as given, or UTF-8 escaped with "+" for blanks. Captions are written here in UTF-8 and
 * compared with the table's GBK text.
 */
#include "search/search_engine_table.h"

#include <gtest/gtest.h>

#include <set>

#include "common/codepage.h"

namespace sarvex {
namespace {

// What each engine is called and the address it receives for a keyword with a
// blank and an ampersand: as typed, or UTF-8 escaped, with the engine's own tail.
struct EngineCase {
  EngineId id;
  const char* caption;  // UTF-8
  // The whole address the table must build for the keyword "a b&c".
  const char* address;
};

class EngineRows : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineRows, CaptionAndTheAddressTheEngineReceives) {
  const EngineCase& c = GetParam();
  const SearchEngineTable table = SearchEngineTable::Default();
  const SearchEngine* e = table.Engine(c.id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->caption, Gbk(c.caption));
  // Address fills the row's query template with the keyword after the row's origin.
  EXPECT_EQ(table.Address(c.id, "a b&c"), c.address);
}

// One case for each of the eleven switched engines.
INSTANTIATE_TEST_SUITE_P(
    AllEleven, EngineRows,
    testing::Values(
        EngineCase{EngineId::Yahoo, "yahoo", "http://search.cn.yahoo.com/s?p=a b&c"},
        EngineCase{EngineId::Baidu, "baidu", "http://www.baidu.com/s?wd=a b&c"},
        EngineCase{
            EngineId::Google, "google",
            "http://www.google.com.hk/search?q=a b&c&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW"},
        EngineCase{EngineId::Sogou, "sogou", "http://www.sogou.com/web?query=a b&c"},
        EngineCase{EngineId::Zhongsou, "中搜", "http://p.zhongsou.com/p?w=a b&c"},
        EngineCase{EngineId::Bing, "必应",
                   "http://cn.bing.com/search?q=a+b%26c&form=QBRE&filt=all"},
        EngineCase{EngineId::Youdao, "yodao", "http://www.youdao.com/search?q=a b&c"},
        EngineCase{EngineId::Gougou, "gougou", "http://www.gougou.com/search?search=a b&c"},
        EngineCase{EngineId::Soso, "soso", "http://www.soso.com/q?pid=s.idx&w=a b&c"},
        EngineCase{EngineId::Ask, "Ask", "http://www.ask.com/web?q=a+b%26c"},
        EngineCase{EngineId::PeopleSearch, "人民", "http://www.goso.cn/so?q=a+b%26c"}));

// Engines() holds the eleven in switch order, and EngineAt is 1-based: number n is element n-1.
TEST(SearchEngineTable, HasElevenEnginesInSwitchOrder) {
  const SearchEngineTable table = SearchEngineTable::Default();
  ASSERT_EQ(table.Engines().size(), 11u);
  for (int n = 1; n <= 11; ++n) {
    EXPECT_EQ(EngineNumber(table.Engines()[n - 1].id), n);
    EXPECT_EQ(table.EngineAt(n), &table.Engines()[n - 1]);
  }
}

// Every row says everything the program reads of its engine: a search reaches
// the keyword, page turning finds both links, a live engine's result blocks are
// looked for with selectors checked on a known day, and no two rows share an
// engine.
bool RowIsComplete(const SearchEngine& e, std::string& why) {
  const std::string_view query = e.queryTemplate;
  // Position of the first placeholder; a second search from just after it must fail for the
  // keyword to stand exactly once.
  const std::size_t at = query.find(kKeywordPlaceholder);
  // Only the first failing fact is recorded; a why that is not empty on entry makes the row fail,
  // so callers pass an empty one.
  if (e.caption.empty())
    why = "no caption";
  else if (!e.origin.starts_with("http://") && !e.origin.starts_with("https://"))
    why = "no origin";
  else if (!query.starts_with("/") || at == std::string_view::npos ||
           query.find(kKeywordPlaceholder, at + 1) != std::string_view::npos)
    why = "the query template does not hold the keyword once";
  else if (e.pageTurn.next.empty() || e.pageTurn.previous.empty())
    why = "no page-turn texts";
  else if (e.answers && e.resultSelectors.empty())
    why = "a live engine without selectors";
  else if (e.answers && e.selectorsChecked.size() != 10)
    why = "selectors without the day checked";
  else if (!e.answers && !e.resultSelectors.empty())
    why = "selectors for a closed engine";
  return why.empty();
}

TEST(SearchEngineTable, EveryRowIsCompleteAndConsistent) {
  const SearchEngineTable table = SearchEngineTable::Default();
  // Ids and names must each be unique across Known(), and each name must find its own row through
  // EngineNamed.
  std::set<EngineId> ids;
  std::set<std::string_view> names;
  for (const SearchEngine& e : table.Known()) {
    std::string why;
    EXPECT_TRUE(RowIsComplete(e, why)) << EngineNumber(e.id) << ": " << why;
    EXPECT_TRUE(ids.insert(e.id).second) << EngineNumber(e.id) << " twice";
    EXPECT_TRUE(!e.name.empty() && names.insert(e.name).second) << e.name;
    EXPECT_EQ(table.EngineNamed(e.name), &e);
  }
  // Every engine after the eleven of the switches is there to stand in for a
  // closed one: it answers.
  for (std::size_t i = SearchEngineTable::kEngineCount; i < table.Known().size(); ++i) {
    EXPECT_TRUE(table.Known()[i].answers) << table.Known()[i].name;
  }
}

// Takes one fact at a time from a complete row to show that the check notices each.
TEST(SearchEngineTable, TheConsistencyCheckFailsOnARowWithAMissingFact) {
  SearchEngine live = *SearchEngineTable::Default().Engine(EngineId::Baidu);
  std::string why;
  ASSERT_TRUE(RowIsComplete(live, why));
  SearchEngine noSelectors = live;
  noSelectors.resultSelectors = {};
  SearchEngine noKeyword = live;
  // A template with no placeholder, so the keyword would never reach the engine.
  noKeyword.queryTemplate = "/s?wd=";
  SearchEngine noNextPage = live;
  noNextPage.pageTurn.next.clear();
  for (const SearchEngine& broken : {noSelectors, noKeyword, noNextPage}) {
    // Cleared each time, since any text left from the last row would make the check fail by
    // itself.
    why.clear();
    EXPECT_FALSE(RowIsComplete(broken, why));
  }
}

// Tests point the hosts at a local server; path, query and keyword stay exact.
class LocalEngines : public testing::Test {
 protected:
  // Points every switched engine at one local host and port; the member table is built before
  // SetUp runs.
  void SetUp() override {
    for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
      table.SetHost(*EngineOfNumber(n), "127.0.0.1:8080");
    }
  }
  SearchEngineTable table = SearchEngineTable::Default();
};

// The keyword is GBK: engine 3 takes its bytes unescaped, while engine 11 turns them into escaped
// UTF-8.
TEST_F(LocalEngines, ChineseKeyword) {
  const std::string keyword = Gbk("有限公司");
  EXPECT_EQ(
      table.Address(EngineId::Google, keyword),
      "http://127.0.0.1:8080/search?q=" + keyword + "&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW");
  EXPECT_EQ(table.Address(EngineId::PeopleSearch, keyword),
            "http://127.0.0.1:8080/so?q=%E6%9C%89%E9%99%90%E5%85%AC%E5%8F%B8");
}

TEST_F(LocalEngines, AsTypedKeepsEveryMark) {
  // The as-typed engine keeps every mark; the escaping one escapes "#", "%", "+" and "~", keeps
  // the apostrophe and turns blanks into "+".
  const std::string keyword = " #%+~' ";
  EXPECT_EQ(table.Address(EngineId::Yahoo, keyword), "http://127.0.0.1:8080/s?p= #%+~' ");
  EXPECT_EQ(table.Address(EngineId::Ask, keyword), "http://127.0.0.1:8080/web?q=+%23%25%2B%7E'+");
}

// SetHost replaces only the host: scheme, path and query stay, and the other engines' addresses do
// not change.
TEST(SearchEngineTable, SetHostTouchesOneEngine) {
  SearchEngineTable table = SearchEngineTable::Default();
  const std::string before = table.Address(EngineId::Google, "x");
  table.SetHost(EngineId::Baidu, "127.0.0.1:9");
  EXPECT_EQ(table.Address(EngineId::Baidu, "x"), "http://127.0.0.1:9/s?wd=x");
  EXPECT_EQ(table.Address(EngineId::Google, "x"), before);
}

// EngineAt, DefaultEngineAt and Carry answer null or false for 0, negatives and numbers past the
// eleven, so callers can pass any page number.
TEST(SearchEngineTable, NumbersOutsideTheTableAreHarmless) {
  SearchEngineTable table = SearchEngineTable::Default();
  for (int n : {-1, 0, 12, 1000}) {
    EXPECT_EQ(table.EngineAt(n), nullptr);
    EXPECT_EQ(table.DefaultEngineAt(n), nullptr);
    EXPECT_FALSE(table.Carry(n, EngineId::So360));
  }
  for (int n : {-1, 0, 18}) EXPECT_EQ(EngineOfNumber(n), std::nullopt);
  EXPECT_EQ(table.PageTurnRow(0), nullptr);
  EXPECT_EQ(table.PageTurnRow(13), nullptr);
}

// A page carrying another engine searches, cuts and turns as that engine does;
// the page's own engine stays known, and the others stay where they are.
TEST(SearchEngineTable, APageCarriesAnotherEngine) {
  // Carry puts another row on page 1: EngineAt(1) and the page-turn row follow the carried engine,
  // while DefaultEngineAt(1) and Engine() still give the page's own, and page 2 is untouched.
  SearchEngineTable table = SearchEngineTable::Default();
  table.SetHost(EngineId::So360, "127.0.0.1:9");
  ASSERT_TRUE(table.Carry(1, EngineId::So360));
  EXPECT_EQ(table.EngineAt(1)->id, EngineId::So360);
  EXPECT_EQ(table.EngineAt(1)->caption, Gbk("360搜索"));
  EXPECT_EQ(table.Address(EngineId::So360, Gbk("机械")),
            "http://127.0.0.1:9/s?q=%E6%9C%BA%E6%A2%B0");
  EXPECT_EQ(*table.PageTurnRow(1), table.EngineAt(1)->pageTurn);
  EXPECT_EQ(table.DefaultEngineAt(1)->id, EngineId::Yahoo);
  EXPECT_EQ(table.Engine(EngineId::Yahoo)->id, EngineId::Yahoo);
  EXPECT_EQ(table.EngineAt(2)->id, EngineId::Baidu);
  // Carrying the page's own engine restores the page.
  ASSERT_TRUE(table.Carry(1, EngineId::Yahoo));
  EXPECT_EQ(table.EngineAt(1)->caption, Gbk("yahoo"));
}

// A row may have an https origin; its keyword goes out escaped, with "+" for the blank.
TEST(SearchEngineTable, LiveEnginesGoOutOverHttps) {
  const SearchEngineTable table = SearchEngineTable::Default();
  EXPECT_EQ(table.Address(EngineId::Toutiao, "a b"),
            "https://so.toutiao.com/search?dvpf=pc&keyword=a+b");
  EXPECT_EQ(table.Address(EngineId::Baidu, "a b"), "http://www.baidu.com/s?wd=a b");
}

}  // namespace
}  // namespace sarvex
