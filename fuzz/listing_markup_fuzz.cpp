// The listing-markup rewrite: rewriting twice changes nothing more, and text
// already in the listing parser's spelling (its tags between any text without
// "<") comes back unchanged.
//
// Input: page source. Its bytes also choose a text in the old spelling.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "harvest/listing_markup.h"

namespace {

constexpr std::array<std::string_view, 5> kOldSpelling = {
    sarvex::kListingMarker, "<FONT class=style11>", "<FONT class=f14>", "<BR>", "</FONT>"};

// The input's bytes without "<", with one of the old tags after each zero byte.
std::string OldSpelling(std::string_view source) {
  std::string text;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\0' && i + 1 < source.size()) {
      text += kOldSpelling[static_cast<unsigned char>(source[++i]) % kOldSpelling.size()];
    } else if (source[i] != '<') {
      text += source[i];
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::string once = sarvex::NormalizeListingMarkup(source);
  FUZZ_EXPECT(sarvex::NormalizeListingMarkup(once) == once);
  const std::string old = OldSpelling(source);
  FUZZ_EXPECT(sarvex::NormalizeListingMarkup(old) == old);
  return 0;
}
