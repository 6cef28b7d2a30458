#pragma once
// The fixed site lists of the twelve category forms "TFMp3" .. "TFAsk" (by the
// form's name). Site n of a form (1..N) has its switch n, page n and the
// browser of Tag n. Texts are GBK bytes. The form of the user's own engines has
// no fixed list: its addresses come from its slots.

#include <string>
#include <string_view>
#include <vector>

#include "search/keyword_encoding.h"

namespace sarvex {

struct CategorySite {
  std::string caption;        // the site's page tab
  std::string switchCaption;  // the site's switch; the caption unless the table says otherwise
  std::string prefix;         // "http://", the host, path and query up to the keyword
  KeywordForm form = KeywordForm::Raw;
  std::string suffix;  // after the keyword
};

// The sites of a form in site order; an empty list for a name that is not one
// of the twelve.
const std::vector<CategorySite>& CategorySiteTable(std::string_view formName);

// prefix + keyword in the site's form + suffix. The keyword is used as given:
// not trimmed, spaces and all.
std::string BuildSiteAddress(const CategorySite& site, std::string_view keyword);

// A copy of `sites` with the host of every prefix replaced by `host` (for
// example "127.0.0.1:8080"), path and query kept byte for byte.
std::vector<CategorySite> WithSiteHost(std::vector<CategorySite> sites, std::string_view host);

}  // namespace sarvex
