#pragma once
// Keyword generation from two word lists, and the editable text form of a word
// list. Texts are GBK bytes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

// One entry of a check list.
struct WordEntry {
  std::string text;
  bool ticked = false;
  bool operator==(const WordEntry&) const = default;
};

// The caseless sort that drops duplicates, run over the whole keyword list last.
using SortUniqueStep = std::function<void(std::vector<std::string>&)>;

// Appends to `keywords`, for each ticked non-empty entry a of `first` in order:
// prefix+separator+a when `second` is empty; otherwise for each entry b of
// `second`: prefix+separator+a+separator+b when b is ticked and not empty,
// nothing when b is ticked and empty, prefix+separator+a when b is not ticked.
// Then runs `sortUnique` over the whole list, older lines included.
void GenerateKeywords(std::vector<std::string>& keywords, const std::vector<WordEntry>& first,
                      const std::vector<WordEntry>& second, std::string_view prefix,
                      std::string_view separator, const SortUniqueStep& sortUnique);

// The text of a word list: its entries' texts with CR LF after each.
std::string WordListText(const std::vector<WordEntry>& entries);

// Takes the edited text of a word list: when it is not empty and its lines
// differ from the entries' texts, the entries become its lines, all unticked,
// and true is returned. An empty text leaves the list as it is.
bool ReplaceWordListFromText(std::vector<WordEntry>& entries, std::string_view text);

// Ticks or unticks every entry.
void SetAllTicked(std::vector<WordEntry>& entries, bool ticked);

}  // namespace sarvex
