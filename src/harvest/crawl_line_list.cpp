/*
 * Keeps the lines in a deque for their order, and a map from each ASCII-lower-cased line to its
 * count so Contains is one lookup; every change updates both, then tells the listener.
 */
#include "harvest/crawl_line_list.h"

#include "common/codepage.h"

namespace sarvex {

bool CrawlLineList::Contains(std::string_view line) const {
  return folded_.contains(LowerAscii(line));
}

void CrawlLineList::Count(const std::string& line, int delta) {
  const auto [it, added] = folded_.try_emplace(LowerAscii(line), 0);
  it->second += delta;
  // A count falling to zero drops the key, so Contains turns false once the last copy of a
  // case-folded line leaves.
  if (it->second <= 0) folded_.erase(it);
}

void CrawlLineList::Append(std::string line) {
  Count(line, 1);
  lines_.push_back(std::move(line));
  if (listener_) listener_->LineAppended(lines_.back());
}

std::optional<std::string> CrawlLineList::TakeFirst() {
  if (lines_.empty()) return std::nullopt;
  std::string first = std::move(lines_.front());
  lines_.pop_front();
  Count(first, -1);
  if (listener_) listener_->FirstLineRemoved();
  return first;
}

void CrawlLineList::Clear() { Assign({}); }

void CrawlLineList::Assign(std::vector<std::string> lines) {
  lines_.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  folded_.clear();
  for (const std::string& line : lines_) Count(line, 1);
  if (listener_) listener_->LinesReplaced();
}

}  // namespace sarvex
