#pragma once
// The host a crawl's politeness is kept for: the part of an address between
// "://" and the first "/", "?" or "#", without user information, lower-cased
// (ASCII); a port counts as part of it.

#include <string>
#include <string_view>

namespace sarvex {

std::string CrawlHostOf(std::string_view address);

// The key under which a crawl knows an address: the address lower-cased (ASCII).
std::string CrawlAddressKey(std::string_view address);

}  // namespace sarvex
