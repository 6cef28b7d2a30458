// The digit-run scanner against a model that walks the text one byte at a
// time, and against itself fed the same text in pieces.
//
// Input: the least and the bound length (signed bytes), four bytes choosing the
// cuts, then the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "harvest/page_scanners.h"
#include "piece_cuts.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run starts at a digit and takes every digit and hyphen after it; it counts
// when min <= length < max, with at most one hyphen, not ending in one.
std::vector<std::string> ModelRuns(std::string_view text, int minLength, int maxLength) {
  std::vector<std::string> runs;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    int hyphens = 0;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '-')) {
      hyphens += text[end] == '-';
      ++end;
    }
    const auto length = static_cast<long>(end - i);
    if (length >= minLength && length < maxLength && hyphens <= 1 && text[end - 1] != '-') {
      runs.emplace_back(text.substr(i, end - i));
    }
    i = end;
  }
  return runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  const int minLength = static_cast<std::int8_t>(input.Byte());
  const int maxLength = static_cast<std::int8_t>(input.Byte());
  std::uint32_t choice = 0;
  for (int i = 0; i < 4; ++i) choice = choice << 8 | input.Byte();
  const std::string_view text = input.Rest();

  const std::vector<std::string> whole = sarvex::FindDigitRuns(text, minLength, maxLength);
  FUZZ_EXPECT(whole == ModelRuns(text, minLength, maxLength));

  sarvex::DigitRunScan scan(minLength, maxLength);
  for (const std::string_view piece :
       sarvex::fuzz::CutAfterBreaks(text, sarvex::DigitRunScan::BreakBytes(), choice)) {
    scan.Scan(piece);
  }
  FUZZ_EXPECT(scan.Finish().Strings() == whole);
  return 0;
}
