#pragma once
// How a keyword enters a query address. One form per engine or site; the same
// address builder serves the engine table and the category sites.

#include <string>
#include <string_view>

namespace sarvex {

enum class KeywordForm {
  Raw,          // the GBK text as typed; the browser escapes it when it sends the request
  Utf8Escaped,  // converted to UTF-8, then EncodeQuery
  GbkEscaped,   // EncodeQuery of the GBK bytes
};

// The GBK keyword as it stands in an address of the given form.
std::string KeywordInForm(std::string_view keyword, KeywordForm form);

// Whether an address template says in its own query that the site reads its
// input as GBK: a parameter "ie=gb2312" or "ie=gbk", any letter case.
bool DeclaresGbkInput(std::string_view addressTemplate);

// prefix + keyword in its form + suffix; nothing else is added. A keyword "as
// typed" for a site whose template (prefix and suffix) declares GBK input gets
// its bytes from 0x80 up escaped as "%XX" (ASCII stays as typed): left to the
// browser, it would go out as UTF-8, which such a site misreads.
std::string BuildQueryAddress(std::string_view prefix, std::string_view keyword, KeywordForm form,
                              std::string_view suffix);

}  // namespace sarvex
