/*
 * Keeps the search history newest first and capped at kHistoryLimit, without entries that differ
 * only in case. It also finds entries containing typed text. Case is folded with ICU after
 * converting GBK to UTF-16.
 */
#include "search/keyword_history.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "common/codepage.h"

namespace sarvex {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Byte-equal text skips the conversion; an ICU failure counts as different.
  if (a == b) return true;
  const std::u16string ua = GbkToUtf16(a);
  const std::u16string ub = GbkToUtf16(b);
  UErrorCode status = U_ZERO_ERROR;
  const int order = u_strCaseCompare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                     static_cast<int32_t>(ub.size()), U_FOLD_CASE_DEFAULT, &status);
  return U_SUCCESS(status) && order == 0;
}

void RecordSearch(std::vector<std::string>& history, const std::string& keyword) {
  const bool known = std::any_of(history.begin(), history.end(), [&](const std::string& entry) {
    return EqualIgnoringCase(entry, keyword);
  });
  // A keyword already present in any case stays where it is. The cap drops the entry at index
  // kHistoryLimit.
  if (!known) history.insert(history.begin(), keyword);
  if (history.size() > kHistoryLimit) history.erase(history.begin() + kHistoryLimit);
}

bool ContainsText(std::string_view entry, std::string_view text) {
  if (text.empty() || text.size() > entry.size()) return false;
  // The start advances one whole GBK character at a time, so a match never begins on a double-byte
  // character's second byte.
  for (std::size_t pos = 0; pos + text.size() <= entry.size(); pos += GbkCharLength(entry, pos)) {
    if (entry.compare(pos, text.size(), text) == 0) return true;
  }
  return false;
}

std::vector<std::string> Suggestions(const std::vector<std::string>& history,
                                     std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& entry : history) {
    if (ContainsText(entry, text)) found.push_back(entry);
  }
  return found;
}

}  // namespace sarvex
