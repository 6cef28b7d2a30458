/*
 * Builds query addresses from a prefix, a GBK keyword and a suffix, escaping the keyword as the
 * site's KeywordForm asks.
 */
#include "search/keyword_encoding.h"

#include <algorithm>

#include "common/codepage.h"
#include "search/query_encoder.h"

namespace sarvex {

std::string KeywordInForm(std::string_view keyword, KeywordForm form) {
  switch (form) {
    case KeywordForm::Raw:
      return std::string(keyword);
    case KeywordForm::Utf8Escaped:
      return EncodeQuery(GbkToUtf8(keyword));
    case KeywordForm::GbkEscaped:
      return EncodeQuery(keyword);
  }
  return std::string(keyword);
}

bool DeclaresGbkInput(std::string_view addressTemplate) {
  // The template is lower-cased first, so "IE=GBK" matches the lower-case parameters below. Only
  // text after the first '?' is searched.
  const std::string lower = LowerAscii(addressTemplate);
  const std::size_t query = lower.find('?');
  if (query == std::string::npos) return false;
  std::string_view rest = std::string_view(lower).substr(query + 1);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('&'), rest.size());
    const std::string_view parameter = rest.substr(0, end);
    if (parameter == "ie=gb2312" || parameter == "ie=gbk") return true;
    // end + 1 skips the '&'. For the last parameter, end equals rest's size, so the min empties
    // rest and the loop stops.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

std::string BuildQueryAddress(std::string_view prefix, std::string_view keyword, KeywordForm form,
                              std::string_view suffix) {
  std::string address(prefix);
  if (form == KeywordForm::Raw && DeclaresGbkInput(std::string(prefix) += suffix)) {
    address += EscapeHighBytes(keyword);
  } else {
    address += KeywordInForm(keyword, form);
  }
  address += suffix;
  return address;
}

}  // namespace sarvex
