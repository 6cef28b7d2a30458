/*
 * Checks GenerateKeywords, which appends lines to a list and then runs an optional final step over
 * the whole list. Each ticked, non-empty first-list entry is paired with each non-empty
 * second-list entry. A ticked second entry gives prefix, separator, first entry, separator, second
 * entry; an unticked one gives the line without the second part. With no second entries, each
 * first entry gives that shorter line once. Appended leaves out the final step; other tests pass a
 * recording lambda or SortUniqueLines. WordListText and ReplaceWordListFromText turn entries into
 * CRLF text and back.
 */
#include "keywords/keyword_generator.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "lists/line_list_tools.h"

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;
using Entries = std::vector<WordEntry>;

// Generation with the final sort left out, so the appended lines show in order.
Lines Appended(const Entries& first, const Entries& second, std::string_view prefix = "pdca",
               std::string_view separator = " ") {
  Lines lines;
  GenerateKeywords(lines, first, second, prefix, separator, nullptr);
  return lines;
}

// name becomes the suffix of each generated test name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct GenerateCase {
  const char* name;
  Entries first;
  Entries second;
  Lines expected;
};

class GenerateCases : public testing::TestWithParam<GenerateCase> {};

TEST_P(GenerateCases, AppendsInListOrder) {
  EXPECT_EQ(Appended(GetParam().first, GetParam().second), GetParam().expected);
}

// Trace of the first case: A is ticked, so x (ticked) gives "pdca A x" and y (unticked) gives
// "pdca A"; B is unticked and adds nothing.
INSTANTIATE_TEST_SUITE_P(Rules, GenerateCases,
                         testing::Values(GenerateCase{"TickedAndUnticked",
                                                      {{"A", true}, {"B", false}},
                                                      {{"x", true}, {"y", false}},
                                                      {"pdca A x", "pdca A"}},
                                         GenerateCase{"SecondListEmpty",
                                                      {{"A", true}, {"B", true}, {"C", false}},
                                                      {},
                                                      {"pdca A", "pdca B"}},
                                         GenerateCase{"EmptyEntriesGiveNothing",
                                                      {{"", true}, {"A", true}},
                                                      {{"", true}, {"x", true}},
                                                      {"pdca A x"}},
                                         GenerateCase{"EveryUntickedSecondEntryRepeatsTheShortLine",
                                                      {{"A", true}},
                                                      {{"x", false}, {"y", false}},
                                                      {"pdca A", "pdca A"}},
                                         GenerateCase{
                                             "NothingTicked", {{"A", false}}, {{"x", true}}, {}},
                                         GenerateCase{"NoLists", {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateKeywords, PrefixAndSeparatorAreUsedAsTyped) {
  // Prefix and separator are not trimmed: "" + " " + "A" + " " + "x" gives " A x", and " p " +
  // "--" + "A" + "--" + "x" gives " p --A--x".
  EXPECT_EQ(Appended({{"A", true}}, {{"x", true}}, "", " "), (Lines{" A x"}));
  EXPECT_EQ(Appended({{"A", true}}, {{"x", true}}, " p ", "--"), (Lines{" p --A--x"}));
  const std::string gbk = Gbk("软件");
  // With an empty separator and no second list, the GBK prefix and word are joined byte for byte.
  EXPECT_EQ(Appended({{gbk, true}}, {}, Gbk("公司"), ""), (Lines{Gbk("公司软件")}));
}

TEST(GenerateKeywords, FinalStepRunsOverTheWholeListOlderLinesIncluded) {
  Lines lines = {"old"};
  Lines seen;
  // The step gets the list after appending, with the earlier "old" line in it, and whatever it
  // leaves in the list is the result.
  GenerateKeywords(lines, {{"A", true}}, {}, "pdca", " ", [&](Lines& all) {
    seen = all;
    all = {"sorted"};
  });
  EXPECT_EQ(seen, (Lines{"old", "pdca A"}));
  EXPECT_EQ(lines, (Lines{"sorted"}));
}

TEST(GenerateKeywords, WithTheListToolSortsAndDropsDuplicates) {
  Lines lines;
  const Entries first = {{"A", true}, {"B", false}};
  const Entries second = {{"x", true}, {"y", false}};
  // The second run appends the same two lines again; sorting with duplicates dropped brings the
  // list back to those two, shorter line first.
  GenerateKeywords(lines, first, second, "pdca", " ", SortUniqueLines);
  EXPECT_EQ(lines, (Lines{"pdca A", "pdca A x"}));
  GenerateKeywords(lines, first, second, "pdca", " ", SortUniqueLines);
  EXPECT_EQ(lines, (Lines{"pdca A", "pdca A x"}));
}

TEST(GenerateKeywords, KeywordsDifferingInWidthStayApart) {
  Lines lines;
  // "ABC" and "abc" differ only in case and end as the one line "p abc", while the full-width form
  // stays a separate line.
  GenerateKeywords(lines, {{"ABC", true}, {"abc", true}, {Gbk("ａｂｃ"), true}}, {}, "p", " ",
                   SortUniqueLines);
  EXPECT_EQ(lines, (Lines{"p abc", "p " + Gbk("ａｂｃ")}));
}

TEST(GenerateKeywords, ListShrinkingWhilePumpingEndsTheLoop) {
  Entries first = {{"A", true}, {"B", true}, {"C", true}};
  int pumps = 0;
  // The pump callback runs while keywords are generated; on its second call it empties first, and
  // generation stops after appending one line.
  ScopedEventPump pump(
      [&] {
        if (++pumps == 2) first.clear();
      },
      std::chrono::milliseconds(0));
  Lines lines;
  GenerateKeywords(lines, first, {}, "p", " ", nullptr);
  EXPECT_EQ(lines, (Lines{"p A"}));
}

TEST(WordList, TextHasCrLfAfterEveryEntry) {
  // The empty entry still gives its own CRLF, ticks are not written, and an empty list gives empty
  // text.
  EXPECT_EQ(WordListText({{"a", true}, {"", false}, {"b", false}}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(WordListText({}), "");
}

TEST(WordList, EditedTextReplacesEntriesUnticked) {
  Entries entries = {{"x", true}};
  // A changed text returns true and rebuilds the entries, all unticked, dropping the old "x".
  EXPECT_TRUE(ReplaceWordListFromText(entries, "a\r\nb\r\n"));
  EXPECT_EQ(entries, (Entries{{"a", false}, {"b", false}}));
  SetAllTicked(entries, true);
  EXPECT_EQ(entries, (Entries{{"a", true}, {"b", true}}));
  // The same lines, however the breaks are written, change nothing.
  EXPECT_FALSE(ReplaceWordListFromText(entries, "a\r\nb\r\n"));
  // LF breaks and a missing last break give the same lines a, b, so nothing changes and the ticks
  // stay.
  EXPECT_FALSE(ReplaceWordListFromText(entries, "a\nb"));
  EXPECT_EQ(entries, (Entries{{"a", true}, {"b", true}}));
  // An emptied text leaves the list.
  EXPECT_FALSE(ReplaceWordListFromText(entries, ""));
  EXPECT_EQ(entries.size(), 2u);
  SetAllTicked(entries, false);
  EXPECT_EQ(entries, (Entries{{"a", false}, {"b", false}}));
}

}  // namespace
}  // namespace sarvex
