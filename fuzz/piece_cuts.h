#pragma once
// The pieces a scanner may be fed: each ends just after one of its break bytes
// or at the end of the text. Which break bytes end a piece follows the bits of
// `choice`, so that the fuzzer reaches every way of cutting a short text.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sarvex::fuzz {

inline std::vector<std::string_view> CutAfterBreaks(std::string_view text,
                                                    const std::array<bool, 256>& breaks,
                                                    std::uint32_t choice) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!breaks[static_cast<unsigned char>(text[i])]) continue;
    // Past the chosen bits every break byte ends a piece.
    if (seen >= 32 || (choice >> seen & 1) != 0) {
      pieces.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
    ++seen;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace sarvex::fuzz
