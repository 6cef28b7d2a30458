/*
 * Builds keywords from the ticked words of two lists, and converts a word list to and from its CR
 * LF text. GenerateKeywords lets events run between words of the first list, and it finishes with
 * the caller's sort-and-dedupe step.
 */
#include "keywords/keyword_generator.h"

#include <algorithm>

#include "common/event_pump.h"
#include "common/line_file.h"

namespace sarvex {

void GenerateKeywords(std::vector<std::string>& keywords, const std::vector<WordEntry>& first,
                      const std::vector<WordEntry>& second, std::string_view prefix,
                      std::string_view separator, const SortUniqueStep& sortUnique) {
  std::string head(prefix);
  // The separator follows even an empty prefix, so keywords then begin with it.
  head += separator;
  // Indexes, re-checked on every turn: the pump may run handlers that edit the lists.
  for (std::size_t i = 0; i < first.size(); ++i) {
    PumpEvents();
    // A handler run by the pump may have shortened the list.
    if (i >= first.size()) break;
    const WordEntry& a = first[i];
    if (!a.ticked || a.text.empty()) continue;
    const std::string base = head + a.text;
    if (second.empty()) {
      keywords.push_back(base);
      continue;
    }
    for (std::size_t j = 0; j < second.size(); ++j) {
      const WordEntry& b = second[j];
      // Each unticked b adds the bare base again; with a ticked "y" and an unticked "z", word "x",
      // prefix "p" and separator " " give "p x y" and "p x". The repeats are left for sortUnique
      // to drop.
      if (!b.ticked) {
        keywords.push_back(base);
      } else if (!b.text.empty()) {
        keywords.push_back(base + std::string(separator) + b.text);
      }
    }
  }
  if (sortUnique) sortUnique(keywords);
}

std::string WordListText(const std::vector<WordEntry>& entries) {
  std::string text;
  for (const WordEntry& e : entries) {
    text += e.text;
    text += "\r\n";
  }
  return text;
}

bool ReplaceWordListFromText(std::vector<WordEntry>& entries, std::string_view text) {
  if (text.empty()) return false;
  std::vector<std::string> lines = SplitLines(text);
  // The same texts in the same order leave the ticks as they are.
  const bool same =
      lines.size() == entries.size() &&
      std::equal(lines.begin(), lines.end(), entries.begin(),
                 [](const std::string& line, const WordEntry& e) { return line == e.text; });
  if (same) return false;
  std::vector<WordEntry> replaced;
  replaced.reserve(lines.size());
  for (std::string& line : lines) replaced.push_back({std::move(line), false});
  entries = std::move(replaced);
  return true;
}

void SetAllTicked(std::vector<WordEntry>& entries, bool ticked) {
  for (WordEntry& e : entries) e.ticked = ticked;
}

}  // namespace sarvex
