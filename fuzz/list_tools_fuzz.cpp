// The text-list tools and the caseless order on any lines: the ranking is a
// stable permutation that ranks its own result in order, sorting twice changes
// nothing, de-duplication keeps the last line of each group of equal lines,
// and the filters match models that test each line by its rule.
//
// Input: a byte choosing the filter, two words ending in zero bytes, then
// lines separated by "\n".

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lists/caseless_order.h"
#include "lists/line_list_tools.h"

namespace {

// Each group of equal lines as the indices of its lines, in caseless order.
std::vector<std::vector<std::uint32_t>> Groups(const std::vector<std::string>& lines) {
  const sarvex::CaselessRanking ranking = sarvex::RankCaseless(lines);
  FUZZ_EXPECT(ranking.order.size() == lines.size() && ranking.startsGroup.size() == lines.size());
  std::vector<bool> seen(lines.size());
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t k = 0; k < ranking.order.size(); ++k) {
    const std::uint32_t i = ranking.order[k];
    FUZZ_EXPECT(i < lines.size() && !seen[i]);
    seen[i] = true;
    FUZZ_EXPECT(k > 0 || ranking.startsGroup[k] == 1);
    if (ranking.startsGroup[k] == 1) groups.emplace_back();
    // Equal lines keep their input order.
    FUZZ_EXPECT(groups.back().empty() || groups.back().back() < i);
    groups.back().push_back(i);
  }
  return groups;
}

void CheckOrder(const std::vector<std::string>& lines) {
  const std::vector<std::vector<std::uint32_t>> groups = Groups(lines);

  std::vector<std::string> sorted = lines;
  sarvex::SortLines(sorted);
  std::vector<std::string> expected;
  for (const auto& group : groups) {
    for (const std::uint32_t i : group) expected.push_back(lines[i]);
  }
  FUZZ_EXPECT(sorted == expected);
  std::vector<std::string> again = sorted;
  sarvex::SortLines(again);
  FUZZ_EXPECT(again == sorted);

  std::vector<std::string> unique = lines;
  sarvex::SortUniqueLines(unique);
  std::vector<std::string> lastOfEach;
  for (const auto& group : groups) lastOfEach.push_back(lines[group.back()]);
  FUZZ_EXPECT(unique == lastOfEach);
  // The kept lines are all different: each is a group of its own.
  FUZZ_EXPECT(Groups(unique).size() == unique.size());

  std::vector<std::string> byEnding = lines;
  sarvex::SortByEnding(byEnding);
  std::vector<std::string> again2 = byEnding;
  sarvex::SortByEnding(again2);
  FUZZ_EXPECT(again2 == byEnding);
}

bool Contains(const std::string& line, const std::string& word) {
  return !word.empty() && line.find(word) != std::string::npos;
}

bool IsBlank(const std::string& word) {
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void CheckFilters(const std::vector<std::string>& lines, const std::string& w1,
                  const std::string& w2, bool keepMatching) {
  std::vector<std::string> filtered = lines;
  sarvex::FilterLines(filtered, w1, w2, keepMatching);
  std::vector<std::string> expected;
  for (const std::string& line : lines) {
    const bool matches = Contains(line, w1) || Contains(line, w2);
    if (IsBlank(w1) || matches == keepMatching) expected.push_back(line);
  }
  FUZZ_EXPECT(filtered == expected);

  std::vector<std::string> noZero = lines;
  sarvex::RemoveLinesStartingWithZero(noZero);
  expected.clear();
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(expected),
               [](const std::string& line) { return line.empty() || line.front() != '0'; });
  FUZZ_EXPECT(noZero == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  const bool keepMatching = (input.Byte() & 1) != 0;
  const std::string w1(input.Until('\0'));
  const std::string w2(input.Until('\0'));
  std::vector<std::string> lines;
  while (!input.Rest().empty()) lines.emplace_back(input.Until('\n'));
  CheckOrder(lines);
  CheckFilters(lines, w1, w2, keepMatching);
  return 0;
}
