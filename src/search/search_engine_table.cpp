#include "search/search_engine_table.h"

#include "common/codepage.h"

namespace sarvex {
namespace {

struct EngineRow {
  EngineId id;
  const char* caption;  // UTF-8
  bool onByDefault;
  bool answers;
  const char* host;
  const char* queryTemplate;
  KeywordForm form;
  ContactBlockCut contactCut;
  const char* nextPage;      // UTF-8
  const char* previousPage;  // UTF-8
  std::string_view resultSelectors;
  std::string_view selectorsChecked;
  std::vector<std::string_view> verificationAddressParts;
};

constexpr KeywordForm kRaw = KeywordForm::Raw;
constexpr KeywordForm kUtf8 = KeywordForm::Utf8Escaped;
constexpr ContactBlockCut kSnapshot = ContactBlockCut::AtSnapshotLink;

// In switch order, one engine a row. Each selector list matches a whole result,
// not a part of one.
// clang-format off
const EngineRow kEngines[SearchEngineTable::kEngineCount] = {
    // Yahoo China closed its search.
    {EngineId::Yahoo, "yahoo", true, false, "search.cn.yahoo.com", "/s?p={keyword}", kRaw,
     ContactBlockCut::AtSimilarPagesLink, "下一页", "<上一页", "", "", {}},
    {EngineId::Baidu, "baidu", true, true, "www.baidu.com", "/s?wd={keyword}", kRaw, kSnapshot,
     "下一页", "上一页",
     "#content_left > .c-container, #content_left > .result, #content_left > .result-op",
     "2026-12-13", {"wappass.baidu.com", "/static/captcha"}},
    {EngineId::Google, "google", true, true, "www.google.com.hk",
     "/search?q={keyword}&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW", kRaw, kSnapshot,
     "下一页", "上一页", "#rso .MjjYud, #rso div.g", "2026-12-13", {"/sorry/"}},
    {EngineId::Sogou, "sogou", false, true, "www.sogou.com", "/web?query={keyword}", kRaw,
     kSnapshot, "下一页", "<<上一页", ".results > .vrwrap:not(.hint), .results > .rb",
     "2026-12-13", {"/antispider"}},
    // Zhongsou has no web search any more.
    {EngineId::Zhongsou, "中搜", false, false, "p.zhongsou.com", "/p?w={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Bing, "必应", false, true, "cn.bing.com", "/search?q={keyword}&form=QBRE&filt=all",
     kUtf8, ContactBlockCut::AtCachedPageLink, "下一页", "上一页", "#b_results > li.b_algo",
     "2026-12-13", {"/ck/captcha"}},
    // Youdao, Gougou and Soso closed their web search.
    {EngineId::Youdao, "yodao", false, false, "www.youdao.com", "/search?q={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Gougou, "gougou", false, false, "www.gougou.com", "/search?search={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Soso, "soso", false, false, "www.soso.com", "/q?pid=s.idx&w={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Ask, "Ask", false, true, "www.ask.com", "/web?q={keyword}", kUtf8, kSnapshot,
     "下一页", "<< 上一页", ".PartialSearchResults-item", "2026-12-13", {"/captcha"}},
    // The news search site no longer answers.
    {EngineId::PeopleSearch, "人民", false, false, "www.goso.cn", "/so?q={keyword}", kUtf8,
     ContactBlockCut::BetweenListingEntries, "[下一页", "[上一页", "", "", {}},
};
// clang-format on

}  // namespace

SearchEngineTable SearchEngineTable::Default() {
  SearchEngineTable table;
  table.engines_.reserve(kEngineCount);
  for (const EngineRow& row : kEngines) {
    table.engines_.push_back(SearchEngine{
        row.id, Gbk(row.caption), row.onByDefault, row.answers, row.host, row.queryTemplate,
        row.form, row.contactCut, PageTurnTexts{Gbk(row.nextPage), Gbk(row.previousPage)},
        row.resultSelectors, row.selectorsChecked, row.verificationAddressParts});
  }
  table.crawlPageTurn_ = UsualPageTurnTexts();
  return table;
}

const SearchEngine* SearchEngineTable::Engine(EngineId id) const {
  for (const SearchEngine& engine : engines_) {
    if (engine.id == id) return &engine;
  }
  return nullptr;
}

const SearchEngine* SearchEngineTable::EngineAt(int n) const {
  if (n < 1 || n > static_cast<int>(engines_.size())) return nullptr;
  return &engines_[static_cast<std::size_t>(n - 1)];
}

void SearchEngineTable::SetHost(EngineId id, std::string host) {
  for (SearchEngine& engine : engines_) {
    if (engine.id == id) engine.host = std::move(host);
  }
}

std::string SearchEngineTable::Address(EngineId id, std::string_view keyword) const {
  const SearchEngine* engine = Engine(id);
  if (!engine) return {};
  const std::string_view query = engine->queryTemplate;
  const std::size_t at = query.find(kKeywordPlaceholder);
  const std::string_view prefix = query.substr(0, at);
  const std::string_view suffix = at == std::string_view::npos
                                      ? std::string_view()
                                      : query.substr(at + kKeywordPlaceholder.size());
  return BuildQueryAddress("http://" + engine->host + std::string(prefix), keyword, engine->form,
                           suffix);
}

const PageTurnTexts* SearchEngineTable::PageTurnRow(int row) const {
  if (row == kCrawlPageTurnRow) return &crawlPageTurn_;
  const SearchEngine* engine = EngineAt(row);
  return engine ? &engine->pageTurn : nullptr;
}

}  // namespace sarvex
