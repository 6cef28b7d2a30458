#include "search/result_page_layouts.h"

#include <array>
#include <iterator>
#include <string>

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
    {7, "", ""},  // Youdao: web search closed
    {8, "", ""},  // Gougou: closed
    {9, "", ""},  // Soso: closed
    {10, ".PartialSearchResults-item", "2026-12-13"},
    {11, "", ""},  // the news search site: no longer answers
}};

// Where the large engines send a visitor they take for a program.
struct EngineVerification {
  int engine;
  std::string_view addressPart;
};
constexpr EngineVerification kEngineVerifications[] = {
    {2, "wappass.baidu.com"}, {2, "/static/captcha"}, {3, "/sorry/"},
    {4, "/antispider"},       {6, "/ck/captcha"},     {10, "/captcha"},
};

// Any engine's, and the pages of engines the table does not know.
constexpr std::string_view kGenericAddressParts[] = {"captcha", "antispider", "/verify"};
constexpr std::string_view kGenericTextPhrases[] = {
    "安全验证", "验证码", "人机验证", "异常流量", "unusual traffic", "not a robot",
};

}  // namespace

VerificationMarks VerificationMarksOf(int n) {
  VerificationMarks marks;
  for (const EngineVerification& v : kEngineVerifications) {
    if (v.engine == n) marks.addressParts.push_back(v.addressPart);
  }
  marks.addressParts.insert(marks.addressParts.end(), std::begin(kGenericAddressParts),
                            std::end(kGenericAddressParts));
  marks.textPhrases.assign(std::begin(kGenericTextPhrases), std::end(kGenericTextPhrases));
  return marks;
}

ResultPageLayout BuiltInResultPageLayout(int n) {
  if (n < 1 || n > static_cast<int>(kLayouts.size())) return {};
  return kLayouts[static_cast<std::size_t>(n - 1)];
}

std::string ResultBlockSelectors(int n, std::string_view stored) {
  if (stored.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::string(stored);
  return std::string(BuiltInResultPageLayout(n).selectors);
}

}  // namespace sarvex
