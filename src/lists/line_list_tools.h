#pragma once
// The tools of the harvest text list. Each rewrites a list of GBK lines in place.
//
// The long tools pump events between lines. While they run the list is held in
// a working copy: lines appended to `lines` meanwhile (harvesting goes on) are
// kept, unexamined, after the tool's result.
//
// Opening and saving a list are ReadLineFile and WriteLineFile (common/line_file.h):
// CR LF or LF on reading, CR LF after every line on writing, a failed read leaves
// the list as it was.

#include <string>
#include <vector>

namespace sarvex {

// Deletes the lines that contain w1 or w2 (keepMatching false) or the lines that
// contain neither (keepMatching true). "Contains" is a byte-wise, case-sensitive
// search; an empty word is contained in nothing. The words are used as typed, but
// when w1 is blank (nothing above a space) the list is left alone, whatever w2 is.
void FilterLines(std::vector<std::string>& lines, const std::string& w1, const std::string& w2,
                 bool keepMatching);

// Sorts in caseless order and keeps one line of each group of caselessly equal
// lines: the last of the group in input order (the spelling the user added last).
void SortUniqueLines(std::vector<std::string>& lines);

// Sorts in caseless order, keeping duplicates; equal lines keep their order.
void SortLines(std::vector<std::string>& lines);

// ASCII A-Z to a-z; the halves of double-byte characters are left alone.
void LowerCaseLines(std::vector<std::string>& lines);

// Lower-cases, then sorts the lines by their reversed bytes in caseless order, so
// that e-mail addresses group by domain and web addresses by their last names.
void SortByEnding(std::vector<std::string>& lines);

// Deletes every line whose first byte is the digit 0.
void RemoveLinesStartingWithZero(std::vector<std::string>& lines);

}  // namespace sarvex
