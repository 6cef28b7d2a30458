#pragma once
// The keyword history (the items of the keyword box, newest first) and the
// suggestions drawn from it. Entries are GBK bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

// A search trims the history back towards this many entries.
inline constexpr std::size_t kHistoryLimit = 30;

// True when the two texts are equal with letter case ignored (Latin, Greek and
// Cyrillic letters alike, as GBK holds them).
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Records a searched keyword: put first unless an entry equal to it ignoring
// case is already there; then, with more than kHistoryLimit entries, the entry
// at position kHistoryLimit is removed, once. A longer history loaded from file
// thus shrinks by at most one entry per search.
void RecordSearch(std::vector<std::string>& history, const std::string& keyword);

// True when `text` occurs in `entry` starting at a character boundary (a match
// never begins on the second byte of a double-byte character). Case-sensitive;
// an empty text occurs nowhere.
bool ContainsText(std::string_view entry, std::string_view text);

// The history entries containing `text`, in history order.
std::vector<std::string> Suggestions(const std::vector<std::string>& history,
                                     std::string_view text);

}  // namespace sarvex
