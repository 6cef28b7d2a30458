#include "harvest/frontier/crawl_host.h"

#include "common/codepage.h"

namespace sarvex {

std::string CrawlHostOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    rest = rest.substr(at + 1);
  }
  return LowerAscii(rest);
}

std::string CrawlAddressKey(std::string_view address) { return LowerAscii(address); }

}  // namespace sarvex
