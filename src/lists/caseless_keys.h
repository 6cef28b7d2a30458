#pragma once
// Collation keys of GBK lines in the caseless order (caseless_order.h): the line
// case-folded, keyed by ICU's zh_CN collator with Latin before Han at tertiary
// strength. Two lines compare as their keys compare byte by byte, and are equal
// in the order when their keys are equal.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sarvex {

// Makes keys one line at a time into buffers it reuses; one per thread.
class CaselessKeyMaker {
 public:
  CaselessKeyMaker();

  // The key of a GBK line, valid until the next call. It ends in a 0 byte, the
  // only 0 in it.
  std::span<const std::uint8_t> KeyOf(std::string_view line);

 private:
  std::vector<char16_t> text_, scratch_;
  std::vector<std::uint8_t> key_;
};

}  // namespace sarvex
