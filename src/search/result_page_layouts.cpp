/*
 * Merges an engine's own verification marks with the generic ones. Prefers the stored result-block
 * selectors over the engine's built-in list whenever the stored value holds anything besides
 * whitespace.
 */
#include "search/result_page_layouts.h"

#include <iterator>

namespace sarvex {
namespace {

// Any engine's, and the pages of engines the table does not know.
constexpr std::string_view kGenericAddressParts[] = {"captcha", "antispider", "/verify"};
constexpr std::string_view kGenericTextPhrases[] = {
    "安全验证", "验证码", "人机验证", "异常流量", "unusual traffic", "not a robot",
};

}  // namespace

VerificationMarks VerificationMarksOf(const SearchEngine* engine) {
  VerificationMarks marks;
  // With no engine only the generic marks go in; with one, its own address parts come before the
  // generic parts.
  if (engine) marks.addressParts = engine->verificationAddressParts;
  marks.addressParts.insert(marks.addressParts.end(), std::begin(kGenericAddressParts),
                            std::end(kGenericAddressParts));
  marks.textPhrases.assign(std::begin(kGenericTextPhrases), std::end(kGenericTextPhrases));
  return marks;
}

std::string ResultBlockSelectors(const SearchEngine& engine, std::string_view stored) {
  // Blank means empty or holding only spaces, tabs and line breaks.
  if (stored.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::string(stored);
  return std::string(engine.resultSelectors);
}

}  // namespace sarvex
