#pragma once
// What the program knows of the result pages of the eleven engines beyond their
// addresses: the CSS selectors that match one search result, with the date they
// were last checked against the engine's live pages, and the marks of the pages
// an engine shows instead of results when it wants to know that a person is
// searching. Engines that no longer answer, and every other site, have no
// selectors; every engine has the generic verification marks.
//
// A user can mend a changed layout without a new build: a value named by the
// engine's number under "\SOFTWARE\Tolm\ResultBlocks" replaces its selectors.

#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

struct ResultPageLayout {
  int engine = 0;              // 1..11
  std::string_view selectors;  // a CSS selector list; empty: none known
  std::string_view checked;    // when the selectors were last checked (YYYY-MM-DD)
};

inline constexpr std::string_view kResultBlocksKey = "\\SOFTWARE\\Tolm\\ResultBlocks";

// Marks of a verification page (UTF-8): parts of its address (lower case) and
// phrases of its text.
struct VerificationMarks {
  std::vector<std::string_view> addressParts;
  std::vector<std::string_view> textPhrases;
};

// The marks of engine n's verification pages: its own and the generic ones (an
// n outside 1..11, a user-defined engine say, gets the generic ones only).
VerificationMarks VerificationMarksOf(int n);

// The built-in layout of engine n; an empty one for an n outside 1..11.
ResultPageLayout BuiltInResultPageLayout(int n);

// The result-block selectors of engine n (GBK): `stored` (the value named n
// under kResultBlocksKey) when it is not blank, else the built-in selectors.
std::string ResultBlockSelectors(int n, std::string_view stored);

}  // namespace sarvex
