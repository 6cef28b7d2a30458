/*
 * Moves a position through a keyword list one tick at a time and reports each step through the
 * hooks; Start returns to the first line and ticks at once. KeywordTimerInterval turns the minutes
 * box into a timer interval.
 */
#include "keywords/keyword_ticker.h"

#include <algorithm>
#include <limits>

namespace sarvex {

void KeywordTicker::Start(const std::vector<std::string>& lines) {
  index_ = 0;
  Tick(lines);
}

std::string KeywordTicker::TakeLine(const std::vector<std::string>& lines) {
  std::string line;
  if (index_ >= 0 && static_cast<std::size_t>(index_) < lines.size()) {
    line = lines[static_cast<std::size_t>(index_)];
  }
  // The index stops at INT_MAX so the increment cannot overflow. Past the end, every call returns
  // an empty line.
  if (index_ < std::numeric_limits<int>::max()) ++index_;
  return line;
}

void KeywordTicker::Tick(const std::vector<std::string>& lines) {
  std::string keyword = TakeLine(lines);
  if (hooks_.setKeyword) hooks_.setKeyword(keyword);
  if (hooks_.showPosition) hooks_.showPosition(index_);
  if (keyword.empty()) {
    keyword = TakeLine(lines);
    if (hooks_.setKeyword) hooks_.setKeyword(keyword);
  }
  if (!keyword.empty() && hooks_.search) hooks_.search();
}

std::chrono::milliseconds KeywordTimerInterval(int minutes) {
  // Timers count milliseconds in an int: 65535 minutes would not fit.
  constexpr long long kMaxMs = std::numeric_limits<int>::max();
  // The value is clamped before multiplying. For example, 40000 minutes gives 2,400,000,000 ms,
  // which is above INT_MAX, so the result is capped at 2147483647.
  const long long ms = static_cast<long long>(std::clamp(minutes, 1, 65535)) * 60000;
  return std::chrono::milliseconds(std::min(ms, kMaxMs));
}

}  // namespace sarvex
