#include "search/keyword_history.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) entries.push_back("k" + std::to_string(i));
  return entries;
}

struct CaseCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};

class EqualIgnoringCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(EqualIgnoringCaseTest, ComparesLettersWithoutCase) {
  EXPECT_EQ(EqualIgnoringCase(GetParam().a, GetParam().b), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, EqualIgnoringCaseTest,
    ::testing::Values(CaseCase{"Latin", "Abc", "abc", true},
                      CaseCase{"TrailingSpace", "abc ", "abc", false},
                      CaseCase{"AfterHan", Gbk("有限公司ABC"), Gbk("有限公司abc"), true},
                      CaseCase{"Greek", Gbk("ΑΒΓ"), Gbk("αβγ"), true},
                      CaseCase{"Empty", "", "", true},
                      // 0x81 0x41 and 0x81 0x61 are two different characters whose
                      // second bytes look like "A" and "a".
                      CaseCase{"SecondByteLikeALetter", "\x81\x41", "\x81\x61", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordSearchTest, NewKeywordGoesFirst) {
  std::vector<std::string> history{"b", "c"};
  RecordSearch(history, "a");
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RecordSearchTest, KeywordKnownInAnotherCaseLeavesHistoryAlone) {
  std::vector<std::string> history{"x", "abc"};
  RecordSearch(history, "Abc");
  EXPECT_EQ(history, (std::vector<std::string>{"x", "abc"}));
}

TEST(RecordSearchTest, ThirtyOneEntriesDropTheOldest) {
  std::vector<std::string> history = Numbered(30);
  RecordSearch(history, "new");
  ASSERT_EQ(history.size(), kHistoryLimit);
  EXPECT_EQ(history.front(), "new");
  EXPECT_EQ(history.back(), "k28");
}

TEST(RecordSearchTest, LongHistoryShrinksByOnePerSearch) {
  std::vector<std::string> history = Numbered(40);
  RecordSearch(history, "new");  // 41 entries, the one at position 30 goes
  EXPECT_EQ(history.size(), 40u);
  EXPECT_EQ(history[30], "k30");  // k29 was at position 30 after the insert
  RecordSearch(history, "K5");    // known: nothing inserted, still one removed
  EXPECT_EQ(history.size(), 39u);
  EXPECT_EQ(history[0], "new");
}

TEST(SuggestionsTest, EntriesContainingTheTextInHistoryOrder) {
  const std::vector<std::string> history{"xaby", "ab", "b"};
  EXPECT_EQ(Suggestions(history, "ab"), (std::vector<std::string>{"xaby", "ab"}));
  EXPECT_TRUE(Suggestions(history, "").empty());
  EXPECT_TRUE(Suggestions(history, "AB").empty());
}

TEST(SuggestionsTest, MatchesStartOnCharacterBoundaries) {
  // "中文" is D6 D0 CE C4; the bytes D0 CE (from the middle) are "形" in GBK.
  const std::string middle = "\xD0\xCE";
  EXPECT_FALSE(ContainsText(Gbk("中文"), middle));
  EXPECT_TRUE(ContainsText(Gbk("中文"), Gbk("文")));
  EXPECT_TRUE(ContainsText(Gbk("a形"), middle));
  EXPECT_FALSE(ContainsText("ab", "abc"));
}

}  // namespace
}  // namespace sarvex
