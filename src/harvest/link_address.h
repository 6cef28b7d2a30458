#pragma once
// What the word rules of the result pages and the crawl see of a link's address.
// The browser gives absolute addresses percent-encoded (the path as UTF-8, the
// query in the page's own code page), so a Chinese word is looked for in the
// decoded address as well; the address itself is what is emitted and loaded.

#include <string>
#include <string_view>

#include "common/codepage.h"

namespace sarvex {

// The address with its "%XX" escapes decoded. Each run of decoded bytes from
// 0x80 up is converted from UTF-8 to GBK when it is valid UTF-8, and taken as
// GBK otherwise. Everything else, "+" included, stays as it is.
std::string DecodeAddress(std::string_view address);

// An address in the two forms its words are matched against, both lower-cased.
class LinkAddress {
 public:
  explicit LinkAddress(std::string_view address);

  const std::string& Lower() const { return lower_; }

  // Whether the lower-cased address or its lower-cased decoded form contains
  // `word`, byte for byte; an empty word is never contained.
  bool Contains(std::string_view word) const;

 private:
  std::string lower_;
  std::string decodedLower_;  // empty when the address has no escapes
};

}  // namespace sarvex
