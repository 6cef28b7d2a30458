#include "search/search_engine_table.h"

#include "common/codepage.h"

namespace sarvex {
namespace {

struct EngineRow {
  const char* caption;  // UTF-8
  bool onByDefault;
  const char* host;
  const char* pathAndQuery;
  const char* suffix;
  KeywordForm form;
  const char* nextPage;      // UTF-8
  const char* previousPage;  // UTF-8
};

constexpr KeywordForm kRaw = KeywordForm::Raw;
constexpr KeywordForm kUtf8 = KeywordForm::Utf8Escaped;

constexpr EngineRow kEngines[SearchEngineTable::kEngineCount] = {
    {"yahoo", true, "search.cn.yahoo.com", "/s?p=", "", kRaw, "下一页", "<上一页"},
    {"baidu", true, "www.baidu.com", "/s?wd=", "", kRaw, "下一页", "上一页"},
    {"google", true, "www.google.com.hk",
     "/search?q=", "&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW", kRaw, "下一页", "上一页"},
    {"sogou", false, "www.sogou.com", "/web?query=", "", kRaw, "下一页", "<<上一页"},
    {"中搜", false, "p.zhongsou.com", "/p?w=", "", kRaw, "下一页", "上一页"},
    {"必应", false, "cn.bing.com", "/search?q=", "&form=QBRE&filt=all", kUtf8, "下一页", "上一页"},
    {"yodao", false, "www.youdao.com", "/search?q=", "", kRaw, "下一页", "上一页"},
    {"gougou", false, "www.gougou.com", "/search?search=", "", kRaw, "下一页", "上一页"},
    {"soso", false, "www.soso.com", "/q?pid=s.idx&w=", "", kRaw, "下一页", "上一页"},
    {"Ask", false, "www.ask.com", "/web?q=", "", kUtf8, "下一页", "<< 上一页"},
    {"人民", false, "www.goso.cn", "/so?q=", "", kUtf8, "[下一页", "[上一页"},
};

}  // namespace

SearchEngineTable SearchEngineTable::Default() {
  SearchEngineTable table;
  table.engines_.reserve(kEngineCount);
  int n = 0;
  for (const EngineRow& row : kEngines) {
    table.engines_.push_back(SearchEngine{++n, Gbk(row.caption), row.onByDefault, row.host,
                                          row.pathAndQuery, row.suffix, row.form,
                                          PageTurnTexts{Gbk(row.nextPage), Gbk(row.previousPage)}});
  }
  table.crawlPageTurn_ = UsualPageTurnTexts();
  return table;
}

const SearchEngine* SearchEngineTable::Engine(int n) const {
  if (n < 1 || n > static_cast<int>(engines_.size())) return nullptr;
  return &engines_[static_cast<std::size_t>(n - 1)];
}

void SearchEngineTable::SetHost(int n, std::string host) {
  if (const SearchEngine* engine = Engine(n)) {
    engines_[static_cast<std::size_t>(engine->number - 1)].host = std::move(host);
  }
}

std::string SearchEngineTable::Address(int n, std::string_view keyword) const {
  const SearchEngine* engine = Engine(n);
  if (!engine) return {};
  return BuildQueryAddress("http://" + engine->host + engine->pathAndQuery, keyword, engine->form,
                           engine->suffix);
}

const PageTurnTexts* SearchEngineTable::PageTurnRow(int row) const {
  if (row == kCrawlPageTurnRow) return &crawlPageTurn_;
  const SearchEngine* engine = Engine(row);
  return engine ? &engine->pageTurn : nullptr;
}

}  // namespace sarvex
