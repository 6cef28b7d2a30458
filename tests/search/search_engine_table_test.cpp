#include "search/search_engine_table.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

// What each engine is called and the address it receives for a keyword with a
// blank and an ampersand: as typed, or UTF-8 escaped, with the engine's own tail.
struct EngineCase {
  int n;
  const char* caption;  // UTF-8
  const char* address;
};

class EngineRows : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineRows, CaptionAndTheAddressTheEngineReceives) {
  const EngineCase& c = GetParam();
  const SearchEngineTable table = SearchEngineTable::Default();
  const SearchEngine* e = table.Engine(c.n);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->caption, Gbk(c.caption));
  EXPECT_EQ(table.Address(c.n, "a b&c"), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    AllEleven, EngineRows,
    testing::Values(
        EngineCase{1, "yahoo", "http://search.cn.yahoo.com/s?p=a b&c"},
        EngineCase{2, "baidu", "http://www.baidu.com/s?wd=a b&c"},
        EngineCase{
            3, "google",
            "http://www.google.com.hk/search?q=a b&c&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW"},
        EngineCase{4, "sogou", "http://www.sogou.com/web?query=a b&c"},
        EngineCase{5, "中搜", "http://p.zhongsou.com/p?w=a b&c"},
        EngineCase{6, "必应", "http://cn.bing.com/search?q=a+b%26c&form=QBRE&filt=all"},
        EngineCase{7, "yodao", "http://www.youdao.com/search?q=a b&c"},
        EngineCase{8, "gougou", "http://www.gougou.com/search?search=a b&c"},
        EngineCase{9, "soso", "http://www.soso.com/q?pid=s.idx&w=a b&c"},
        EngineCase{10, "Ask", "http://www.ask.com/web?q=a+b%26c"},
        EngineCase{11, "人民", "http://www.goso.cn/so?q=a+b%26c"}));

TEST(SearchEngineTable, HasElevenEnginesInSwitchOrder) {
  const SearchEngineTable table = SearchEngineTable::Default();
  ASSERT_EQ(table.Engines().size(), 11u);
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(table.Engines()[n - 1].number, n);
}

// Tests point the hosts at a local server; path, query and keyword stay exact.
class LocalEngines : public testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) table.SetHost(n, "127.0.0.1:8080");
  }
  SearchEngineTable table = SearchEngineTable::Default();
};

TEST_F(LocalEngines, ChineseKeyword) {
  const std::string keyword = Gbk("有限公司");
  EXPECT_EQ(table.Address(3, keyword), "http://127.0.0.1:8080/search?q=" + keyword +
                                           "&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW");
  EXPECT_EQ(table.Address(11, keyword),
            "http://127.0.0.1:8080/so?q=%E6%9C%89%E9%99%90%E5%85%AC%E5%8F%B8");
}

TEST_F(LocalEngines, AsTypedKeepsEveryMark) {
  const std::string keyword = " #%+~' ";
  EXPECT_EQ(table.Address(1, keyword), "http://127.0.0.1:8080/s?p= #%+~' ");
  EXPECT_EQ(table.Address(10, keyword), "http://127.0.0.1:8080/web?q=+%23%25%2B%7E'+");
}

TEST(SearchEngineTable, SetHostTouchesOneEngine) {
  SearchEngineTable table = SearchEngineTable::Default();
  const std::string before = table.Address(3, "x");
  table.SetHost(2, "127.0.0.1:9");
  EXPECT_EQ(table.Address(2, "x"), "http://127.0.0.1:9/s?wd=x");
  EXPECT_EQ(table.Address(3, "x"), before);
}

TEST(SearchEngineTable, NumbersOutsideTheTableAreHarmless) {
  SearchEngineTable table = SearchEngineTable::Default();
  for (int n : {-1, 0, 12, 1000}) {
    EXPECT_EQ(table.Engine(n), nullptr);
    EXPECT_EQ(table.Address(n, "x"), "");
    table.SetHost(n, "h");
  }
  EXPECT_EQ(table.PageTurnRow(0), nullptr);
  EXPECT_EQ(table.PageTurnRow(13), nullptr);
}

}  // namespace
}  // namespace sarvex
