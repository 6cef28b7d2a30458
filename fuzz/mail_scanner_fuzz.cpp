// The e-mail scanner against a model that applies its rules one byte and one
// candidate at a time, and against itself fed the same text in pieces.
//
// Input: a separator byte, four bytes choosing the cuts, then the text.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "harvest/page_scanners.h"
#include "piece_cuts.h"

namespace {

bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The candidate of the separator at `sep`: the word bytes before it, then
// forward from there; a "." or separator after a ".", "_" or separator takes
// that last byte off and ends it, as does any byte that is neither a word byte
// nor the separator.
std::string Candidate(std::string_view text, std::size_t sep, char separator) {
  std::size_t start = sep;
  while (start > 0 && IsWordByte(static_cast<unsigned char>(text[start - 1]))) --start;
  std::string candidate;
  for (std::size_t p = start; p < text.size(); ++p) {
    const char c = text[p];
    const bool endsPart =
        !candidate.empty() &&
        (candidate.back() == '.' || candidate.back() == '_' || candidate.back() == separator);
    if ((c == '.' || c == separator) && endsPart) {
      candidate.pop_back();
      break;
    }
    if (!IsWordByte(static_cast<unsigned char>(c)) && c != separator) break;
    candidate += c;
  }
  return candidate;
}

bool Acceptable(const std::string& candidate, char separator) {
  if (std::count(candidate.begin(), candidate.end(), separator) != 1) return false;
  const std::size_t sep = candidate.find(separator);
  if (sep < 2) return false;  // fewer than two bytes before the separator
  if (candidate.size() < 8 || candidate.front() == '_') return false;
  const char last = candidate.back();
  if (last == '.' || last == separator || IsDigit(static_cast<unsigned char>(last))) return false;
  const std::size_t dot = candidate.find('.');
  return dot != std::string::npos && dot >= 7 && dot > sep + 2;
}

std::string FoldCase(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::vector<std::string> ModelAddresses(std::string_view text, char separator) {
  std::vector<std::string> stored;
  for (std::size_t sep = 0; sep < text.size(); ++sep) {
    if (text[sep] != separator) continue;
    const std::string candidate = Candidate(text, sep, separator);
    if (!Acceptable(candidate, separator)) continue;
    // Compared before the separator becomes "@".
    if (!stored.empty() && candidate == stored.back()) continue;
    std::string address = candidate;
    std::replace(address.begin(), address.end(), separator, '@');
    stored.push_back(address);
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  for (std::string& s : stored) keyed.emplace_back(FoldCase(s), std::move(s));
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> sorted;
  for (auto& [folded, s] : keyed) sorted.push_back(std::move(s));
  return sorted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  char separator = static_cast<char>(input.Byte());
  if (IsWordByte(static_cast<unsigned char>(separator))) separator = '@';
  std::uint32_t choice = 0;
  for (int i = 0; i < 4; ++i) choice = choice << 8 | input.Byte();
  const std::string_view text = input.Rest();

  const std::vector<std::string> whole = sarvex::FindMailAddresses(text, separator);
  FUZZ_EXPECT(whole == ModelAddresses(text, separator));

  sarvex::MailAddressScan scan(separator);
  for (const std::string_view piece :
       sarvex::fuzz::CutAfterBreaks(text, scan.BreakBytes(), choice)) {
    scan.Scan(piece);
  }
  FUZZ_EXPECT(scan.Finish().Strings() == whole);
  return 0;
}
