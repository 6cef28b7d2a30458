#include "search/result_page_layouts.h"

#include <array>
#include <string>

#include "app/settings_store.h"

namespace sarvex {
namespace {

// One row per engine, in engine order. Each selector matches a whole result
// (title, snippet and the site's own line), not a part of one.
constexpr std::array<ResultPageLayout, 11> kLayouts = {{
    {1, "", ""},  // Yahoo China: closed
    {2, "#content_left > .c-container, #content_left > .result, #content_left > .result-op",
     "2026-12-13"},
    {3, "#rso .MjjYud, #rso div.g", "2026-12-13"},
    {4, ".results > .vrwrap:not(.hint), .results > .rb", "2026-12-13"},
    {5, "", ""},  // Zhongsou: no web search any more
    {6, "#b_results > li.b_algo", "2026-12-13"},
    {7, "", ""},   // Youdao: web search closed
    {8, "", ""},   // Gougou: closed
    {9, "", ""},   // Soso: closed
    {10, ".PartialSearchResults-item", "2026-12-13"},
    {11, "", ""},  // the news search site: no longer answers
}};

}  // namespace

ResultPageLayout BuiltInResultPageLayout(int n) {
  if (n < 1 || n > static_cast<int>(kLayouts.size())) return {};
  return kLayouts[static_cast<std::size_t>(n - 1)];
}

std::string ResultBlockSelectors(int n, const SettingsStore* store) {
  if (store && n >= 1 && n <= static_cast<int>(kLayouts.size())) {
    std::string stored = store->ReadSetting(std::to_string(n), kResultBlocksKey);
    if (stored.find_first_not_of(" \t\r\n") != std::string::npos) return stored;
  }
  return std::string(BuiltInResultPageLayout(n).selectors);
}

}  // namespace sarvex
