#include "lists/line_list_tools.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "lists/caseless_order.h"

namespace sarvex {
namespace {

// Runs `tool` on the lines as they are now and puts back its result followed by
// whatever was appended to `lines` while the tool pumped events.
template <class Tool>
void RewriteLines(std::vector<std::string>& lines, Tool tool) {
  std::vector<std::string> work = std::move(lines);
  lines.clear();
  tool(work);
  work.insert(work.end(), std::make_move_iterator(lines.begin()),
              std::make_move_iterator(lines.end()));
  lines = std::move(work);
}

// Keeps the lines for which keep(line) is true, in order, pumping after each line.
template <class Keep>
void KeepLinesWhere(std::vector<std::string>& lines, Keep keep) {
  RewriteLines(lines, [&](std::vector<std::string>& work) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
      if (keep(work[i])) {
        if (kept != i) work[kept] = std::move(work[i]);
        ++kept;
      }
      PumpEvents();
    }
    work.resize(kept);
  });
}

bool Contains(std::string_view line, std::string_view word) {
  return !word.empty() && line.find(word) != std::string_view::npos;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

void LowerCaseLine(std::string& line) {
  for (std::size_t i = 0; i < line.size(); i += GbkCharLength(line, i)) {
    if (line[i] >= 'A' && line[i] <= 'Z') line[i] = static_cast<char>(line[i] - 'A' + 'a');
  }
}

// The lines lie in the list at random places of the ranking: each is asked for
// some lines ahead of its move.
constexpr std::size_t kAhead = 16;

void PrefetchLine(const std::vector<std::string>& work, const CaselessRanking& ranking,
                  std::size_t k) {
  if (k + kAhead < ranking.order.size()) __builtin_prefetch(&work[ranking.order[k + kAhead]]);
}

// The lines in caseless order, equal lines in input order.
void SortInPlace(std::vector<std::string>& work) {
  const CaselessRanking ranking = RankCaseless(work);
  std::vector<std::string> sorted;
  sorted.reserve(work.size());
  for (std::size_t k = 0; k < ranking.order.size(); ++k) {
    PrefetchLine(work, ranking, k);
    sorted.push_back(std::move(work[ranking.order[k]]));
  }
  work = std::move(sorted);
}

}  // namespace

void FilterLines(std::vector<std::string>& lines, const std::string& w1, const std::string& w2,
                 bool keepMatching) {
  if (IsBlank(w1)) return;
  KeepLinesWhere(lines, [&](const std::string& line) {
    const bool matches = Contains(line, w1) || Contains(line, w2);
    return matches == keepMatching;
  });
}

void SortUniqueLines(std::vector<std::string>& lines) {
  RewriteLines(lines, [](std::vector<std::string>& work) {
    std::vector<std::string> unique;
    {
      const CaselessRanking ranking = RankCaseless(work);
      const std::size_t n = ranking.order.size();
      unique.reserve(static_cast<std::size_t>(
          std::count(ranking.startsGroup.begin(), ranking.startsGroup.end(), 1)));
      for (std::size_t k = 0; k < n; ++k) {
        PrefetchLine(work, ranking, k);
        // The last line of each group stays.
        if (k + 1 == n || ranking.startsGroup[k + 1])
          unique.push_back(std::move(work[ranking.order[k]]));
        PumpEvents();
      }
    }
    // The ranking went first: a large block freed after many small ones makes
    // the C library sweep them all.
    work = std::move(unique);
  });
}

void SortLines(std::vector<std::string>& lines) { RewriteLines(lines, SortInPlace); }

void LowerCaseLines(std::vector<std::string>& lines) {
  for (std::string& line : lines) LowerCaseLine(line);
}

void SortByEnding(std::vector<std::string>& lines) {
  RewriteLines(lines, [](std::vector<std::string>& work) {
    for (std::string& line : work) {
      LowerCaseLine(line);
      std::reverse(line.begin(), line.end());
    }
    SortInPlace(work);
    for (std::string& line : work) std::reverse(line.begin(), line.end());
  });
}

void RemoveLinesStartingWithZero(std::vector<std::string>& lines) {
  KeepLinesWhere(lines, [](const std::string& line) { return line.empty() || line[0] != '0'; });
}

}  // namespace sarvex
