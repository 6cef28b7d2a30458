#pragma once
// The corpus of company contact pages in tests/fixtures/contact_pages: the
// records each page shows, read from the folder's expected.txt, and how well
// harvested records match them, field by field.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contacts/contact_record.h"

namespace sarvex::test {

struct CorpusPage {
  std::string file;                     // the page's file name in the folder
  std::vector<ContactRecord> expected;  // GBK fields, in page order
};

// The pages of an expected.txt text (UTF-8; its format is told at its top).
// Throws std::runtime_error naming the line of anything it cannot read.
std::vector<CorpusPage> ParseContactCorpus(std::string_view utf8);

// `dir`/expected.txt, checked against the folder: every page it names is a file
// there and every .html file there is one of its pages. Throws
// std::runtime_error otherwise.
std::vector<CorpusPage> LoadContactCorpus(const std::filesystem::path& dir);

// Whether a harvested field (GBK) is the expected one: the same bytes once the
// ASCII and full-width spaces at both ends are gone.
bool SameField(std::string_view expected, std::string_view found);

struct RecordPairing {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // expected, found
  std::vector<std::size_t> missed;    // expected records with no partner
  std::vector<std::size_t> spurious;  // found records with no partner
};

// Pairs each expected record with the found one sharing most of its fields:
// greedily, the pair with the most equal fields first (ties to the earlier
// expected, then the earlier found record). Records sharing no field stay apart.
RecordPairing PairRecords(const std::vector<ContactRecord>& expected,
                          const std::vector<ContactRecord>& found);

// One field over some pages. expected: non-empty expected fields; found:
// non-empty harvested fields; correct: found and the same as expected.
struct FieldScore {
  int expected = 0;
  int found = 0;
  int correct = 0;
};
using FieldScores = std::array<FieldScore, ContactRecord::kFieldCount>;

// One page's harvested records against its expected ones, paired by
// PairRecords. An expected record without a partner is missed whole; a found
// record without one is wrong whole.
FieldScores ScorePage(const std::vector<ContactRecord>& expected,
                      const std::vector<ContactRecord>& found);

FieldScores& operator+=(FieldScores& total, const FieldScores& more);
FieldScore AllFields(const FieldScores& scores);

// A table (UTF-8) with a row per field and one for all fields: expected, found,
// correct, recall (correct/expected) and precision (correct/found).
std::string FormatFieldScores(const FieldScores& scores);

// The record as expected.txt writes it, "caption=value" lines (UTF-8).
std::string RecordText(const ContactRecord& record);

// The fields where `found` is not `expected`, one line each (UTF-8); empty
// when every field is the same.
std::string FieldDifferences(const ContactRecord& expected, const ContactRecord& found);

}  // namespace sarvex::test
