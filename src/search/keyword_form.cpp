/*
 * Turns a GBK keyword into query-address text, left raw or percent-escaped as UTF-8 or GBK. A raw
 * keyword is escaped byte by byte when the template declares GBK input. The template's query is
 * split on '&', and each parameter is compared caselessly with the two GBK declarations.
 */
#include "search/keyword_form.h"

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

namespace {

std::string EscapeHighBytes(std::string_view keyword) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Each byte grows to at most three characters, so reserving three times the size avoids
  // regrowing. Example: byte 0xD6 gives b >> 4 = 13, which is 'D', and b & 0x0F = 6, so it becomes
  // "%D6".
  out.reserve(keyword.size() * 3);
  for (const char c : keyword) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
      continue;
    }
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

// Only ASCII letters of text are folded, so lower must already be lower case, as both literals
// passed here are.
bool EqualsCaseless(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool DeclaresGbkInput(std::string_view addressTemplate) {
  const std::size_t query = addressTemplate.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = addressTemplate.substr(query + 1);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('&'), rest.size());
    const std::string_view parameter = rest.substr(0, end);
    if (EqualsCaseless(parameter, "ie=gb2312") || EqualsCaseless(parameter, "ie=gbk")) return true;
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
