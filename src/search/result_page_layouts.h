#pragma once
// What the program reads on an engine's result pages beyond its own row: the
// marks every engine's verification page shares, and the user's mended result
// block selectors.
//
// A user can mend a changed layout without a new build: a value named by the
// engine's number under "\SOFTWARE\Tolm\ResultBlocks" replaces its selectors.

#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"

namespace sarvex {

inline constexpr std::string_view kResultBlocksKey = "\\SOFTWARE\\Tolm\\ResultBlocks";

// Marks of a verification page (UTF-8): parts of its address (lower case) and
// phrases of its text.
struct VerificationMarks {
  std::vector<std::string_view> addressParts;
  std::vector<std::string_view> textPhrases;
};

// The marks of an engine's verification pages: its own and the generic ones (no
// engine, a user-defined one say, gets the generic ones only).
VerificationMarks VerificationMarksOf(const SearchEngine* engine);

// The result-block selectors of an engine (GBK): `stored` (the value named by
// its number under kResultBlocksKey) when it is not blank, else its own.
std::string ResultBlockSelectors(const SearchEngine& engine, std::string_view stored);

}  // namespace sarvex
