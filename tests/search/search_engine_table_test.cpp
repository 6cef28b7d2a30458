#include "search/search_engine_table.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

struct EngineFacts {
  int n;
  const char* caption;  // UTF-8
  bool on;
  const char* pathAndQuery;
  const char* suffix;
  KeywordForm form;
};

constexpr KeywordForm kRaw = KeywordForm::Raw;
constexpr KeywordForm kUtf8 = KeywordForm::Utf8Escaped;

class EngineRows : public testing::TestWithParam<EngineFacts> {};

TEST_P(EngineRows, RowHoldsCaptionSwitchAndQuery) {
  const EngineFacts& f = GetParam();
  const SearchEngineTable table = SearchEngineTable::Default();
  const SearchEngine* e = table.Engine(f.n);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number, f.n);
  EXPECT_EQ(e->caption, Gbk(f.caption));
  EXPECT_EQ(e->onByDefault, f.on);
  EXPECT_EQ(e->pathAndQuery, f.pathAndQuery);
  EXPECT_EQ(e->suffix, f.suffix);
  EXPECT_EQ(e->form, f.form);
  // A real public host name: no scheme, path, port or blank.
  EXPECT_FALSE(e->host.empty());
  EXPECT_EQ(e->host.find_first_of("/: "), std::string::npos) << e->host;
  EXPECT_EQ(table.Address(f.n, "k"),
            "http://" + e->host + f.pathAndQuery + "k" + std::string(f.suffix));
}

INSTANTIATE_TEST_SUITE_P(
    AllEleven, EngineRows,
    testing::Values(EngineFacts{1, "yahoo", true, "/s?p=", "", kRaw},
                    EngineFacts{2, "baidu", true, "/s?wd=", "", kRaw},
                    EngineFacts{3, "google", true,
                                "/search?q=", "&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW", kRaw},
                    EngineFacts{4, "sogou", false, "/web?query=", "", kRaw},
                    EngineFacts{5, "中搜", false, "/p?w=", "", kRaw},
                    EngineFacts{6, "必应", false, "/search?q=", "&form=QBRE&filt=all", kUtf8},
                    EngineFacts{7, "yodao", false, "/search?q=", "", kRaw},
                    EngineFacts{8, "gougou", false, "/search?search=", "", kRaw},
                    EngineFacts{9, "soso", false, "/q?pid=s.idx&w=", "", kRaw},
                    EngineFacts{10, "Ask", false, "/web?q=", "", kUtf8},
                    EngineFacts{11, "人民", false, "/so?q=", "", kUtf8}));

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

TEST_F(LocalEngines, KeywordWithBlankAndAmpersand) {
  EXPECT_EQ(table.Address(2, "a b&c"), "http://127.0.0.1:8080/s?wd=a b&c");
  EXPECT_EQ(table.Address(6, "a b&c"), "http://127.0.0.1:8080/search?q=a+b%26c&form=QBRE&filt=all");
  EXPECT_EQ(table.Address(10, "a b&c"), "http://127.0.0.1:8080/web?q=a+b%26c");
}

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

TEST(SearchEngineTable, PageTurnTextsOfTwelveRows) {
  const SearchEngineTable table = SearchEngineTable::Default();
  const std::pair<const char*, const char*> expected[12] = {
      {"下一页", "<上一页"},   {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "<<上一页"},  {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "上一页"},    {"下一页", "上一页"},   {"下一页", "上一页"},
      {"下一页", "<< 上一页"}, {"[下一页", "[上一页"}, {"下一页", "上一页"}};
  for (int row = 1; row <= 12; ++row) {
    const PageTurnTexts* texts = table.PageTurnRow(row);
    ASSERT_NE(texts, nullptr) << row;
    EXPECT_EQ(texts->next, Gbk(expected[row - 1].first)) << row;
    EXPECT_EQ(texts->previous, Gbk(expected[row - 1].second)) << row;
  }
}

}  // namespace
}  // namespace sarvex
