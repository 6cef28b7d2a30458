// The per-line extractions of the result pages against models that follow
// their rules byte by byte: delimited text (TextBetween) and the double-byte
// and single-byte characters (KeepCharsOfWidth).
//
// Input: the begin marker, a zero byte, the end marker, a zero byte, the line.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/gbk_text.h"
#include "fuzz_check.h"

namespace {

// The bytes after the first begin marker up to the first end marker after it.
std::string ModelBetween(std::string_view text, std::string_view begin, std::string_view end) {
  if (begin.empty() || end.empty()) return {};
  for (std::size_t b = 0; b + begin.size() <= text.size(); ++b) {
    if (text.substr(b, begin.size()) != begin) continue;
    const std::size_t from = b + begin.size();
    for (std::size_t e = from; e + end.size() <= text.size(); ++e) {
      if (text.substr(e, end.size()) == end) return std::string(text.substr(from, e - from));
    }
    return {};
  }
  return {};
}

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Double-byte characters are a lead byte and a trail byte; a lead byte without
// one is half a character, kept by neither width.
std::string ModelCharsOfWidth(std::string_view text, int width) {
  std::string kept;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool pair =
        IsLead(b) && i + 1 < text.size() && IsTrail(static_cast<unsigned char>(text[i + 1]));
    if (pair && width == 2) kept += text.substr(i, 2);
    if (!IsLead(b) && width == 1) kept += text[i];
    i += pair ? 2 : 1;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  const std::string_view begin = input.Until('\0');
  const std::string_view end = input.Until('\0');
  const std::string_view line = input.Rest();

  FUZZ_EXPECT(sarvex::TextBetween(line, begin, end) == ModelBetween(line, begin, end));
  for (const int width : {1, 2}) {
    FUZZ_EXPECT(sarvex::KeepCharsOfWidth(line, width) == ModelCharsOfWidth(line, width));
  }
  return 0;
}
