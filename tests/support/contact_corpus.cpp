/*
 * Reads the expected contact records of a test corpus from expected.txt, checks them against the
 * HTML files beside it, and scores harvested records against them field by field. The listing is
 * UTF-8 lines of [page] headers, caption=value fields and "--" separators, and the values are kept
 * in GBK. PairRecords matches expected and found records greedily by their number of equal fields;
 * ScorePage then counts per field what was expected, found and correct, += sums pages, and
 * FormatFieldScores prints recall and precision. Fields compare after ASCII and full-width spaces
 * are trimmed from both ends.
 */
#include "tests/support/contact_corpus.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>

#include "common/codepage.h"
#include "common/line_file.h"

namespace sarvex::test {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";  // U+3000 in GBK

// Every parse error is thrown with its listing line; LoadContactCorpus adds the listing's path.
[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// A caption's field number is its position in kContactColumnCaptions; only an exact match counts.
std::optional<int> FieldOfCaption(std::string_view caption) {
  const auto at = std::find(kContactColumnCaptions.begin(), kContactColumnCaptions.end(), caption);
  if (at == kContactColumnCaptions.end()) return std::nullopt;
  return static_cast<int>(at - kContactColumnCaptions.begin());
}

// A blank, or one of tab, line feed, vertical tab, form feed and carriage return, which lie
// between '\t' and '\r'.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The GBK text without ASCII and full-width spaces at its ends. Walks the
// characters from the front: a trail byte may look like half a full-width space.
std::string_view TrimSpaces(std::string_view gbk) {
  // begin starts past the end and end at zero, so a text of spaces only leaves begin >= end and
  // gives an empty view. For "\xA1\xA1ab " begin becomes 2 and end 4, giving "ab".
  std::size_t begin = gbk.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, at);
    const bool space = length == 1 ? IsAsciiSpace(gbk[at]) : gbk.substr(at, 2) == kFullWidthSpace;
    if (!space) {
      begin = std::min(begin, at);
      end = at + length;
    }
    at += length;
  }
  return begin < end ? gbk.substr(begin, end - begin) : std::string_view();
}

bool HasValue(std::string_view gbk) { return !TrimSpaces(gbk).empty(); }

// Counts the fields that hold a value in the expected record and the same text, after trimming, in
// the found one; expected fields without a value never count.
int EqualFields(const ContactRecord& expected, const ContactRecord& found) {
  int equal = 0;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    if (HasValue(expected.Field(f)) && SameField(expected.Field(f), found.Field(f))) ++equal;
  }
  return equal;
}

// Reads expected.txt line by line; each page's records grow as their fields come.
class CorpusReader {
 public:
  // Lines are numbered from 1 for errors; after the last line a final "--" must still have been
  // followed by a record.
  std::vector<CorpusPage> Read(std::string_view utf8) {
    const std::vector<std::string> lines = SplitLines(utf8);
    for (std::size_t i = 0; i < lines.size(); ++i) ReadLine(i + 1, lines[i]);
    RequireRecordAfterSeparator();
    // The pages are moved out, so each reader reads once.
    return std::move(pages_);
  }

 private:
  void ReadLine(std::size_t line, std::string_view text) {
    line_ = line;
    // Blank lines and lines starting with '#' are skipped.
    if (text.empty() || text.front() == '#') return;
    if (text.front() == '[') return StartPage(text);
    if (text == "--") return StartRecord();
    // Splits at the first '=', so a value may itself hold '='.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) Fail(line, "neither [page], caption=value nor --");
    SetField(text.substr(0, equals), text.substr(equals + 1));
  }

  // Before a page starts, a pending "--" must have got its record; "[x]" is the shortest header, a
  // file may be named once, and any open record closes.
  void StartPage(std::string_view text) {
    RequireRecordAfterSeparator();
    if (text.size() < 3 || text.back() != ']') Fail(line_, "a page is written [file.html]");
    std::string file(text.substr(1, text.size() - 2));
    if (!files_.insert(file).second) Fail(line_, "page " + file + " is given twice");
    pages_.push_back({std::move(file), {}});
    recordOpen_ = false;
  }

  // "--" closes the open record; the next field then opens a new one, and an error is raised if
  // none comes.
  void StartRecord() {
    if (pages_.empty()) Fail(line_, "-- before the first page");
    if (!recordOpen_) Fail(line_, "-- with no record before it");
    separatorLine_ = line_;
    recordOpen_ = false;
    awaitingRecord_ = true;
  }

  void SetField(std::string_view caption, std::string_view value) {
    if (pages_.empty()) Fail(line_, "a field before the first page");
    const std::optional<int> field = FieldOfCaption(caption);
    if (!field) Fail(line_, "no column is called " + std::string(caption));
    if (value.empty()) Fail(line_, "an empty value: an empty field is left out");
    // The round trip back to UTF-8 shows whether any character was lost in GBK.
    std::string gbk = Utf8ToGbk(value);
    if (GbkToUtf8(gbk) != value) Fail(line_, "the value holds characters GBK has not");
    if (TrimSpaces(gbk) != gbk) Fail(line_, "spaces at the ends of the value");
    std::vector<ContactRecord>& records = pages_.back().expected;
    // The first field after a page header or a "--" opens a new record.
    if (!recordOpen_) {
      records.emplace_back();
      recordOpen_ = true;
      awaitingRecord_ = false;
    }
    std::string& slot = records.back().Field(*field);
    // Values are never empty, so a filled slot means the caption came twice.
    if (!slot.empty()) Fail(line_, std::string(caption) + " twice in one record");
    slot = std::move(gbk);
  }

  // A "--" must be followed by a record of at least one field.
  void RequireRecordAfterSeparator() {
    if (awaitingRecord_) Fail(separatorLine_, "-- with no record after it");
  }

  std::vector<CorpusPage> pages_;
  std::set<std::string> files_;
  // Number of the line being read, for error messages.
  std::size_t line_ = 0;
  // Line of the last "--", reported if no record follows it.
  std::size_t separatorLine_ = 0;
  // Whether later fields still belong to the last record.
  bool recordOpen_ = false;
  // Set by "--" until the next field opens a record.
  bool awaitingRecord_ = false;
};

// "-" when there is nothing to divide by; otherwise one decimal, so 1 of 3 gives "33.3%".
std::string Percent(int part, int whole) {
  if (whole == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", 100.0 * part / whole);
  return text;
}

constexpr int kCaptionColumns = 10;

// Pads a caption of Chinese characters, two columns each on a terminal.
std::string PadCaption(std::string_view utf8) {
  // Counts UTF-8 characters by their lead bytes and takes each as two columns wide: "全部" has two,
  // so 10 - 4 = 6 blanks follow; at least one blank always does.
  const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
  });
  return std::string(utf8) + std::string(std::max<long>(1, kCaptionColumns - 2 * characters), ' ');
}

// Five right-aligned columns of fixed widths on one line; snprintf cuts any output past the
// 96-byte buffer.
std::string Columns(const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d, const std::string& e) {
  char text[96];
  std::snprintf(text, sizeof text, "%9s %7s %8s %8s %10s\n", a.c_str(), b.c_str(), c.c_str(), d.c_str(),
                e.c_str());
  return text;
}

// Recall is correct over expected, precision correct over found.
std::string ScoreRow(std::string_view caption, const FieldScore& s) {
  return PadCaption(caption) + Columns(std::to_string(s.expected), std::to_string(s.found),
                                       std::to_string(s.correct), Percent(s.correct, s.expected),
                                       Percent(s.correct, s.found));
}

}  // namespace

std::vector<CorpusPage> ParseContactCorpus(std::string_view utf8) {
  return CorpusReader().Read(utf8);
}

std::vector<CorpusPage> LoadContactCorpus(const std::filesystem::path& dir) {
  const std::filesystem::path listing = dir / "expected.txt";
  std::string text;
  // An unreadable listing throws the read error as it is.
  if (const FileResult read = ReadWholeFile(listing, text); !read) {
    throw std::runtime_error(read.error);
  }
  std::vector<CorpusPage> pages;
  try {
    pages = ParseContactCorpus(text);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(listing.string() + " " + error.what());
  }
  std::set<std::string> listed;
  for (const CorpusPage& page : pages) {
    // Each listed page must exist as a regular file in the folder.
    if (!std::filesystem::is_regular_file(dir / page.file)) {
      throw std::runtime_error(listing.string() + " names " + page.file + ", which is not in " +
                               dir.string());
    }
    listed.insert(page.file);
  }
  // Every .html file in the folder must be listed; files of other extensions are ignored.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() == ".html" && !listed.contains(file)) {
      throw std::runtime_error(file + " has no records in " + listing.string());
    }
  }
  return pages;
}

// Trims both sides first, so fields with no text and fields of spaces only compare equal.
bool SameField(std::string_view expected, std::string_view found) {
  return TrimSpaces(expected) == TrimSpaces(found);
}

RecordPairing PairRecords(const std::vector<ContactRecord>& expected,
                          const std::vector<ContactRecord>& found) {
  struct Candidate {
    int equal;
    std::size_t e, f;
  };
  std::vector<Candidate> candidates;
  // Only pairs sharing at least one valued field become candidates; every expected record is tried
  // against every found one.
  for (std::size_t e = 0; e < expected.size(); ++e) {
    for (std::size_t f = 0; f < found.size(); ++f) {
      if (const int equal = EqualFields(expected[e], found[f]); equal > 0) {
        candidates.push_back({equal, e, f});
      }
    }
  }
  // Most equal fields first; the order of the pages breaks ties.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.equal > b.equal; });
  std::vector<bool> expectedTaken(expected.size()), foundTaken(found.size());
  RecordPairing pairing;
  // Greedy: each record is taken at most once, by its best candidate still free. If expected A
  // shares 3 fields with found X and 2 with Y, and B shares 2 with X, then A pairs with X, B is
  // missed and Y is spurious.
  for (const Candidate& c : candidates) {
    if (expectedTaken[c.e] || foundTaken[c.f]) continue;
    expectedTaken[c.e] = foundTaken[c.f] = true;
    pairing.pairs.emplace_back(c.e, c.f);
  }
  for (std::size_t e = 0; e < expected.size(); ++e) {
    if (!expectedTaken[e]) pairing.missed.push_back(e);
  }
  for (std::size_t f = 0; f < found.size(); ++f) {
    if (!foundTaken[f]) pairing.spurious.push_back(f);
  }
  return pairing;
}

FieldScores ScorePage(const std::vector<ContactRecord>& expected,
                      const std::vector<ContactRecord>& found) {
  // Value-initialized, so every count starts at zero.
  FieldScores scores{};
  // An empty record stands in for the missing side, so a missed record adds only to expected and a
  // spurious one only to found.
  const ContactRecord none;
  const auto score = [&scores](const ContactRecord& e, const ContactRecord& f) {
    for (int i = 0; i < ContactRecord::kFieldCount; ++i) {
      FieldScore& s = scores[static_cast<std::size_t>(i)];
      const bool wanted = HasValue(e.Field(i));
      const bool given = HasValue(f.Field(i));
      s.expected += wanted;
      s.found += given;
      // Correct needs a value on both sides and equal text after trimming.
      s.correct += wanted && given && SameField(e.Field(i), f.Field(i));
    }
  };
  const RecordPairing pairing = PairRecords(expected, found);
  for (const auto& [e, f] : pairing.pairs) score(expected[e], found[f]);
  for (const std::size_t e : pairing.missed) score(expected[e], none);
  for (const std::size_t f : pairing.spurious) score(none, found[f]);
  return scores;
}

// Adds the three counts field by field, so the scores of several pages can be summed.
FieldScores& operator+=(FieldScores& total, const FieldScores& more) {
  for (std::size_t i = 0; i < total.size(); ++i) {
    total[i].expected += more[i].expected;
    total[i].found += more[i].found;
    total[i].correct += more[i].correct;
  }
  return total;
}

// Sums over all fields for the closing total row.
FieldScore AllFields(const FieldScores& scores) {
  FieldScore all;
  for (const FieldScore& s : scores) {
    all.expected += s.expected;
    all.found += s.found;
    all.correct += s.correct;
  }
  return all;
}

std::string FormatFieldScores(const FieldScores& scores) {
  // The header pads "field" to the caption width and then titles the five columns.
  std::string table = std::string("field") + std::string(kCaptionColumns - 5, ' ') +
                      Columns("expected", "found", "correct", "recall", "precision");
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Takes scores[i] to be the column captioned kContactColumnCaptions[i].
    table += ScoreRow(kContactColumnCaptions[i], scores[i]);
  }
  return table + ScoreRow("全部", AllFields(scores));
}

// Writes a record back as caption=value lines in UTF-8, the listing's own form, leaving out empty
// fields.
std::string RecordText(const ContactRecord& record) {
  std::string text;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    if (record.Field(f).empty()) continue;
    text += std::string(kContactColumnCaptions[static_cast<std::size_t>(f)]) + "=" +
            GbkToUtf8(record.Field(f)) + "\n";
  }
  return text;
}

// Lists every field that differs after trimming, including those empty on one side only.
std::string FieldDifferences(const ContactRecord& expected, const ContactRecord& found) {
  std::string text;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    if (SameField(expected.Field(f), found.Field(f))) continue;
    text += std::string(kContactColumnCaptions[static_cast<std::size_t>(f)]) + ": expected \"" +
            GbkToUtf8(expected.Field(f)) + "\", harvested \"" + GbkToUtf8(found.Field(f)) +
            "\"\n";
  }
  return text;
}

}  // namespace sarvex::test
