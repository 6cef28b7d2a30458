#include "search/keyword_form.h"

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

std::string BuildQueryAddress(std::string_view prefix, std::string_view keyword, KeywordForm form,
                              std::string_view suffix) {
  std::string address(prefix);
  address += KeywordInForm(keyword, form);
  address += suffix;
  return address;
}

}  // namespace sarvex
