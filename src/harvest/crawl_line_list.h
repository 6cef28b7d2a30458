#pragma once
// A list of addresses, one per line, as the crawl keeps its queue and its list of
// visited addresses: taken from the top, appended at the bottom, and asked
// whether it holds an address with letter case ignored (ASCII), without a scan.
//
// The window shows each list in a memo the user may also edit; a listener hears
// of every change so the memo can follow, and Assign takes the user's edits back.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sarvex {

class CrawlLineListener {
 public:
  virtual ~CrawlLineListener() = default;
  virtual void LineAppended(const std::string& line) = 0;
  virtual void FirstLineRemoved() = 0;
  virtual void LinesReplaced() = 0;  // cleared or assigned
};

class CrawlLineList {
 public:
  void SetListener(CrawlLineListener* listener) { listener_ = listener; }

  std::size_t Size() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& At(std::size_t i) const { return lines_.at(i); }
  std::vector<std::string> Lines() const { return {lines_.begin(), lines_.end()}; }

  // Whether a line equals `line` with ASCII letter case ignored.
  bool Contains(std::string_view line) const;

  void Append(std::string line);
  // Removes and returns the first line; nothing when the list is empty.
  std::optional<std::string> TakeFirst();
  void Clear();
  void Assign(std::vector<std::string> lines);

 private:
  void Count(const std::string& line, int delta);

  std::deque<std::string> lines_;
  std::unordered_map<std::string, int> folded_;  // ASCII-lower-cased line -> occurrences
  CrawlLineListener* listener_ = nullptr;
};

}  // namespace sarvex
