/*
 * Fills the engine table from two static row lists: the switch engines, exactly kEngineCount of
 * them, and the live engines a page may carry instead. Default converts every row into known_,
 * copies the first kEngineCount rows into engines_ as what the pages carry, and sets the
 * deep-search row's page-turn texts. Lookups by id search engines_ before known_; Carry overwrites
 * one entry of engines_, and SetHost rewrites both lists. Address joins the origin, the template
 * prefix, the keyword in the engine's form and the template suffix.
 */
#include "search/search_engine_table.h"

#include "common/codepage.h"

namespace sarvex {
namespace {

// Captions and page-turn texts are UTF-8 here and become GBK in RowOf; every other field maps onto
// the SearchEngine field of the same name.
struct EngineRow {
  EngineId id;
  std::string_view name;
  const char* caption;  // UTF-8
  bool onByDefault;
  bool answers;
  const char* origin;  // scheme and host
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

// One engine a row. Each selector list matches a whole result, not a part of
// one.
// clang-format off
// The defaults of the switches, in switch order.
const EngineRow kSwitchEngines[SearchEngineTable::kEngineCount] = {
    // Yahoo China closed its search.
    {EngineId::Yahoo, "yahoo", "yahoo", true, false, "http://search.cn.yahoo.com", "/s?p={keyword}", kRaw,
     ContactBlockCut::AtSimilarPagesLink, "下一页", "<上一页", "", "", {}},
    {EngineId::Baidu, "baidu", "baidu", true, true, "http://www.baidu.com", "/s?wd={keyword}", kRaw, kSnapshot,
     "下一页", "上一页",
     "#content_left > .c-container, #content_left > .result, #content_left > .result-op",
     "2026-12-13", {"wappass.baidu.com", "/static/captcha"}},
    {EngineId::Google, "google", "google", true, true, "http://www.google.com.hk",
     "/search?q={keyword}&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW", kRaw, kSnapshot,
     "下一页", "上一页", "#rso .MjjYud, #rso div.g", "2026-12-13", {"/sorry/"}},
    {EngineId::Sogou, "sogou", "sogou", false, true, "http://www.sogou.com", "/web?query={keyword}", kRaw,
     kSnapshot, "下一页", "<<上一页", ".results > .vrwrap:not(.hint), .results > .rb",
     "2026-12-13", {"/antispider"}},
    // Zhongsou has no web search any more.
    {EngineId::Zhongsou, "zhongsou", "中搜", false, false, "http://p.zhongsou.com", "/p?w={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Bing, "bing", "必应", false, true, "http://cn.bing.com", "/search?q={keyword}&form=QBRE&filt=all",
     kUtf8, ContactBlockCut::AtCachedPageLink, "下一页", "上一页", "#b_results > li.b_algo",
     "2026-12-13", {"/ck/captcha"}},
    // Youdao, Gougou and Soso closed their web search.
    {EngineId::Youdao, "youdao", "yodao", false, false, "http://www.youdao.com", "/search?q={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Gougou, "gougou", "gougou", false, false, "http://www.gougou.com", "/search?search={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Soso, "soso", "soso", false, false, "http://www.soso.com", "/q?pid=s.idx&w={keyword}", kRaw,
     kSnapshot, "下一页", "上一页", "", "", {}},
    {EngineId::Ask, "ask", "Ask", false, true, "http://www.ask.com", "/web?q={keyword}", kUtf8, kSnapshot,
     "下一页", "<< 上一页", ".PartialSearchResults-item", "2026-12-13", {"/captcha"}},
    // The news search site no longer answers.
    {EngineId::PeopleSearch, "goso", "人民", false, false, "http://www.goso.cn", "/so?q={keyword}", kUtf8,
     ContactBlockCut::BetweenListingEntries, "[下一页", "[上一页", "", "", {}},
};

// Engines that answer today, for a page whose engine closed. Addresses,
// parameters and selectors as the engine definitions of public metasearch
// projects gave them on 2026-12-13; the day is each row's.
const EngineRow kLiveEngines[] = {
    {EngineId::So360, "360", "360搜索", false, true, "https://www.so.com", "/s?q={keyword}", kUtf8,
     kSnapshot, "下一页", "上一页", "li.res-list", "2026-12-13", {"qcaptcha"}},
    // The search that took over the news search site's service.
    {EngineId::ChinaSo, "chinaso", "中国搜索", false, true, "https://www.chinaso.com",
     "/newssearch/all/allResults?q={keyword}", kUtf8, kSnapshot, "下一页", "上一页",
     "div.list-item", "2026-12-13", {}},
    {EngineId::Toutiao, "toutiao", "头条搜索", false, true, "https://so.toutiao.com",
     "/search?dvpf=pc&keyword={keyword}", kUtf8, kSnapshot, "下一页", "上一页",
     ".s-result-list .result-content", "2026-12-13", {}},
    // The mobile page: the search has no other.
    {EngineId::Shenma, "shenma", "神马搜索", false, true, "https://m.sm.cn", "/s?q={keyword}", kUtf8,
     kSnapshot, "下一页", "上一页", "div.qk-card", "2026-12-13", {}},
    // The page without scripts.
    {EngineId::DuckDuckGo, "duckduckgo", "DuckDuckGo", false, true, "https://html.duckduckgo.com",
     "/html/?q={keyword}", kUtf8, kSnapshot, "Next", "Previous", "#links > .web-result",
     "2026-12-13", {}},
    {EngineId::Yandex, "yandex", "Yandex", false, true, "https://yandex.com",
     "/search/site/?text={keyword}&web=1&frame=1&searchid=3131712&tmpl_version=releases", kUtf8,
     kSnapshot, "next", "prev", "li.serp-item", "2026-12-13", {"showcaptcha"}},
};
// clang-format on

SearchEngine RowOf(const EngineRow& row) {
  // Aggregate initialization follows SearchEngine's declaration order, so a field added there must
  // be added here in the same position. The two UTF-8 link texts become one GBK PageTurnTexts.
  return SearchEngine{row.id,
                      row.name,
                      Gbk(row.caption),
                      row.onByDefault,
                      row.answers,
                      row.origin,
                      row.queryTemplate,
                      row.form,
                      row.contactCut,
                      PageTurnTexts{Gbk(row.nextPage), Gbk(row.previousPage)},
                      row.resultSelectors,
                      row.selectorsChecked,
                      row.verificationAddressParts};
}

}  // namespace

SearchEngineTable SearchEngineTable::Default() {
  SearchEngineTable table;
  // The order matters: DefaultEngineAt and ChoicesAt treat the first kEngineCount rows of known_
  // as the switch engines and everything after them as live ones.
  for (const EngineRow& row : kSwitchEngines) table.known_.push_back(RowOf(row));
  for (const EngineRow& row : kLiveEngines) table.known_.push_back(RowOf(row));
  table.engines_.assign(table.known_.begin(), table.known_.begin() + kEngineCount);
  // Row 12 is not an engine, so its texts stay the usual ones whatever the pages carry.
  table.crawlPageTurn_ = UsualPageTurnTexts();
  return table;
}

namespace {

// Returns a pointer into `rows`, const or not as `rows` is, to the first row passing `test`, or
// nullptr. The pointer is valid only while the vector is not resized.
template <typename Rows, typename Test>
auto FindRow(Rows& rows, Test test) -> decltype(&rows.front()) {
  for (auto& row : rows) {
    if (test(row)) return &row;
  }
  return nullptr;
}

}  // namespace

const SearchEngine* SearchEngineTable::Engine(EngineId id) const {
  const auto isIt = [id](const SearchEngine& e) { return e.id == id; };
  // A carried copy wins over the known row. known_ answers for an engine no page carries, such as
  // a live engine nobody chose.
  if (const SearchEngine* carried = FindRow(engines_, isIt)) return carried;
  return FindRow(known_, isIt);
}

const SearchEngine* SearchEngineTable::DefaultEngineAt(int n) const {
  if (n < 1 || n > kEngineCount) return nullptr;
  // Indexes known_, not engines_, so the result ignores any Carry: n = 3 gives the third switch
  // engine even when page 3 carries a live one.
  return &known_[static_cast<std::size_t>(n - 1)];
}

std::vector<const SearchEngine*> SearchEngineTable::ChoicesAt(int n) const {
  const SearchEngine* own = DefaultEngineAt(n);
  if (!own) return {};
  std::vector<const SearchEngine*> choices{own};
  // After the engines of the switches come the live ones, kept for this.
  for (auto live = known_.begin() + kEngineCount; live != known_.end(); ++live) {
    choices.push_back(&*live);
  }
  return choices;
}

const SearchEngine* SearchEngineTable::EngineNamed(std::string_view name) const {
  // Only known_ is searched, and the comparison is exact, so a name must match SearchEngine::name
  // as written.
  return FindRow(known_, [name](const SearchEngine& e) { return e.name == name; });
}

bool SearchEngineTable::Carry(int n, EngineId id) {
  const SearchEngine* engine = FindRow(known_, [id](const SearchEngine& e) { return e.id == id; });
  // Both checks run before anything is written, so a failed call changes nothing.
  if (!engine || n < 1 || n > static_cast<int>(engines_.size())) return false;
  // The whole row is copied, so a later edit to known_ reaches this page only through SetHost,
  // which updates both lists.
  engines_[static_cast<std::size_t>(n - 1)] = *engine;
  return true;
}

const SearchEngine* SearchEngineTable::EngineAt(int n) const {
  if (n < 1 || n > static_cast<int>(engines_.size())) return nullptr;
  return &engines_[static_cast<std::size_t>(n - 1)];
}

void SearchEngineTable::SetHost(EngineId id, std::string host) {
  for (std::vector<SearchEngine>* rows : {&known_, &engines_}) {
    for (SearchEngine& engine : *rows) {
      if (engine.id == id) engine.origin = "http://" + host;
    }
  }
}

std::string SearchEngineTable::Address(EngineId id, std::string_view keyword) const {
  const SearchEngine* engine = Engine(id);
  if (!engine) return {};
  const std::string_view query = engine->queryTemplate;
  // Example: "/s?wd={keyword}" splits into the prefix "/s?wd=" and an empty suffix; origin plus
  // prefix goes to BuildQueryAddress together with the keyword and form.
  const std::size_t at = query.find(kKeywordPlaceholder);
  const std::string_view prefix = query.substr(0, at);
  // Without a placeholder, substr(0, npos) keeps the whole template as the prefix and the suffix
  // stays empty.
  const std::string_view suffix = at == std::string_view::npos
                                      ? std::string_view()
                                      : query.substr(at + kKeywordPlaceholder.size());
  return BuildQueryAddress(engine->origin + std::string(prefix), keyword, engine->form, suffix);
}

const PageTurnTexts* SearchEngineTable::PageTurnRow(int row) const {
  // Row 12 is checked first because EngineAt rejects it. Rows 1..11 answer with the carried
  // engine's texts, so they follow a Carry.
  if (row == kCrawlPageTurnRow) return &crawlPageTurn_;
  const SearchEngine* engine = EngineAt(row);
  return engine ? &engine->pageTurn : nullptr;
}

}  // namespace sarvex
