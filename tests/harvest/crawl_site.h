#pragma once
// Small sites the crawl tests walk. Each has cycles, a link back to the start in
// other letter case, a local file and a link off the site; crawled from its
// start with the site's word it loads its four pages once each, in the order
// given.

#include <map>
#include <string>
#include <vector>

#include "common/browser.h"

namespace sarvex::test {

// For fake browsers: every address with its page's links; the word is
// "site.test".
inline const std::map<std::string, std::vector<PageLink>> kCrawlSite = {
    {"http://site.test/", {{"http://site.test/a", ""}, {"http://site.test/b", ""}}},
    {"http://site.test/a",
     {{"http://SITE.test/", ""}, {"http://site.test/b", ""}, {"file:///etc/passwd", ""}}},
    {"http://site.test/b", {{"http://site.test/c", ""}, {"http://elsewhere.test/", ""}}},
    {"http://site.test/c", {{"http://site.test/a", ""}, {"http://site.test/", ""}}},
};
inline const std::vector<std::string> kCrawlSiteOrder = {
    "http://site.test/", "http://site.test/a", "http://site.test/b", "http://site.test/c"};

// The same shape as fixture pages (tests/fixtures/pages/crawl_*.html) for the
// fixture server: the path and query of each page in order; the word is
// "fixture=crawl".
inline const std::vector<std::string> kServedCrawlSiteOrder = {
    "/site?fixture=crawl_index", "/site?fixture=crawl_a", "/site?fixture=crawl_b",
    "/site?fixture=crawl_c"};

}  // namespace sarvex::test
