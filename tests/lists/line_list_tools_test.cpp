#include "lists/line_list_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "common/codepage.h"
#include "common/event_pump.h"

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

TEST(FilterLines, MatchesByteWiseWithTheWordsAsTyped) {
  struct Case {
    const char* what;
    Lines lines;
    std::string w1, w2;
    bool keepMatching;
    Lines expected;
  };
  const Lines abc = {"abc", "x abc y", "ABC", "xyz", ""};
  const std::vector<Case> cases = {
      {"empty w1 does nothing even with w2", abc, "", "abc", false, abc},
      {"blank w1 does nothing even with w2", abc, " \t ", "abc", true, abc},
      {"blanks around w1 are part of the word", abc, " abc ", "", false, {"abc", "ABC", "xyz", ""}},
      {"case-sensitive", abc, "ABC", "", false, {"abc", "x abc y", "xyz", ""}},
      {"remove: either word", abc, "ABC", "xyz", false, {"abc", "x abc y", ""}},
      {"keep: at least one word", abc, "ABC", "xyz", true, {"ABC", "xyz"}},
      {"keep with w2 empty", abc, "abc", "", true, {"abc", "x abc y"}},
      // The bytes D0 CE are the second half of 中 and the first half of 文.
      {"a match may span two double-byte characters",
       {Gbk("中文"), Gbk("中")},
       "\xD0\xCE",
       "",
       false,
       {Gbk("中")}},
      {"every line visited once", {"a", "a", "b", "a"}, "a", "", false, {"b"}},
  };
  for (const auto& c : cases) {
    Lines lines = c.lines;
    FilterLines(lines, c.w1, c.w2, c.keepMatching);
    EXPECT_EQ(lines, c.expected) << c.what;
  }
}

TEST(SortUniqueLines, KeepsOneLineOfEachCaselessGroup) {
  struct Case {
    Lines lines, expected;
  };
  const std::vector<Case> cases = {
      // The spelling added last survives.
      {{"b", "A", "a", "b"}, {"a", "b"}},
      {{"b", "a", "A", "b"}, {"A", "b"}},
      {{}, {}},
      {{"", "", ""}, {""}},
      {{"Www.Sina.com", "www.sina.COM", "mail@sina.com"}, {"mail@sina.com", "www.sina.COM"}},
  };
  for (const auto& c : cases) {
    Lines lines = c.lines;
    SortUniqueLines(lines);
    EXPECT_EQ(lines, c.expected);
  }
  // Long lines that differ only at their end, one of them many times over.
  const std::string longLine(3000, 'q');
  Lines repeated(1000, longLine);
  repeated[500] = std::string(3000, 'Q');
  repeated.push_back(longLine + "r");
  SortUniqueLines(repeated);
  EXPECT_EQ(repeated, (Lines{longLine, longLine + "r"}));

  // Accents still count: e and é (A8 A6 in GBK) are different lines.
  Lines accented = {"e", "\xA8\xA6", "E"};
  SortUniqueLines(accented);
  EXPECT_EQ(accented.size(), 2u);
}

// Letter case is folded away; width and kana still tell lines apart, so that a
// full-width address or number is never merged into the usable one.
TEST(SortUniqueLines, IgnoresLetterCaseButNotWidthOrKana) {
  struct Case {
    const char* what;
    Lines lines;     // UTF-8
    Lines expected;  // UTF-8, in byte order
  };
  const std::vector<Case> cases = {
      {"full-width letters", {"abc@qq.com", "ａｂｃ@qq.com"}, {"abc@qq.com", "ａｂｃ@qq.com"}},
      {"full-width digits", {"13912345678", "１３９12345678"}, {"13912345678", "１３９12345678"}},
      {"full-width capital against ASCII small", {"Ａ", "a"}, {"a", "Ａ"}},
      {"hiragana against katakana", {"あ", "ア"}, {"あ", "ア"}},
      {"ASCII case", {"Qq.COM", "qq.com"}, {"qq.com"}},
      {"full-width case", {"ＡＢＣ", "ａｂｃ"}, {"ａｂｃ"}},
      {"Greek case", {"Σ", "σ"}, {"σ"}},
      {"Cyrillic case", {"Д", "д"}, {"д"}},
  };
  for (const auto& c : cases) {
    Lines lines;
    for (const auto& line : c.lines) lines.push_back(Utf8ToGbk(line));
    SortUniqueLines(lines);
    Lines utf8;
    for (const auto& line : lines) utf8.push_back(GbkToUtf8(line));
    std::sort(utf8.begin(), utf8.end());
    EXPECT_EQ(utf8, c.expected) << c.what;
  }
}

TEST(SortLines, OrdersDigitsThenLatinThenChineseByPinyin) {
  Lines lines = {Gbk("中国"), "Zoo", Gbk("北京"), "apple", "10",
                 Gbk("上海"), "2",   "Apple",     "apple"};
  SortLines(lines);
  EXPECT_EQ(lines, (Lines{"10", "2", "apple", "Apple", "apple", "Zoo", Gbk("北京"), Gbk("上海"),
                          Gbk("中国")}));
}

TEST(SortLines, PrefixFirstAndEmptyLinesKept) {
  Lines lines = {"abc", "", "ab", "abd", ""};
  SortLines(lines);
  EXPECT_EQ(lines, (Lines{"", "", "ab", "abc", "abd"}));
}

TEST(LowerCaseLines, OnlyAsciiLettersAndNeverTheSecondHalfOfACharacter) {
  // 0x81 0x41 is one character whose second byte is the code of 'A'.
  const std::string wide = "\x81\x41";
  ASSERT_EQ(Utf8ToGbk(GbkToUtf8(wide)), wide);
  Lines lines = {"ABC.Net", Gbk("中文ABC") + wide + "XY", "\xA3\xC1", "\x81"};
  LowerCaseLines(lines);
  EXPECT_EQ(lines, (Lines{"abc.net", Gbk("中文abc") + wide + "xy", "\xA3\xC1", "\x81"}));
}

TEST(SortByEnding, GroupsLinesByHowTheyEnd) {
  Lines lines = {"ax", "by", "cx"};
  SortByEnding(lines);
  EXPECT_EQ(lines, (Lines{"ax", "cx", "by"}));

  lines = {"x@b.com", "Y@A.NET", "z@c.com", "www.d.com.cn", "Abc.NET"};
  SortByEnding(lines);
  EXPECT_EQ(lines, (Lines{"x@b.com", "z@c.com", "www.d.com.cn", "y@a.net", "abc.net"}));
}

TEST(SortByEnding, RestoresChineseLinesExactly) {
  Lines lines = {Gbk("公司电话"), Gbk("有限公司"), Gbk("电话")};
  SortByEnding(lines);
  ASSERT_EQ(lines.size(), 3u);
  Lines sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  Lines expected = {Gbk("公司电话"), Gbk("有限公司"), Gbk("电话")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  // The two lines that end in 电话 come together.
  EXPECT_NE(lines[1], Gbk("有限公司"));
}

TEST(RemoveLinesStartingWithZero, OnlyTheAsciiDigitZeroAtTheFirstByte) {
  Lines lines = {"0a", "0b", "1", "0c"};
  RemoveLinesStartingWithZero(lines);
  EXPECT_EQ(lines, Lines{"1"});

  lines = {" 0a", "", Gbk("０1"), "a0", "0"};
  RemoveLinesStartingWithZero(lines);
  EXPECT_EQ(lines, (Lines{" 0a", "", Gbk("０1"), "a0"}));
}

// Harvesting appends lines while a tool pumps events: they are kept after the
// tool's result and not examined by it.
TEST(LineListTools, LinesAppendedWhileAToolRunsAreKeptAfterTheResult) {
  Lines lines = {"b0", "a", "0x", "A", "c"};
  int appended = 0;
  ScopedEventPump pump(
      [&] {
        if (appended < 2) lines.push_back("0new" + std::to_string(appended++));
      },
      std::chrono::milliseconds(0));
  RemoveLinesStartingWithZero(lines);
  EXPECT_EQ(lines, (Lines{"b0", "a", "A", "c", "0new0", "0new1"}));

  appended = 0;
  lines = {"b", "a", "A"};
  SortUniqueLines(lines);
  EXPECT_EQ(lines, (Lines{"A", "b", "0new0", "0new1"}));

  appended = 0;
  lines = {"0", "a0"};
  FilterLines(lines, "0", "", true);
  EXPECT_EQ(lines, (Lines{"0", "a0", "0new0", "0new1"}));
}

// Long enough for the keys to be made by several threads.
TEST(SortUniqueLines, LongListWithManyDuplicates) {
  Lines lines;
  for (int i = 0; i < 120000; ++i) {
    const std::string n = std::to_string(i % 30000);
    lines.push_back((i / 30000) % 2 ? "Host" + n + ".COM" : "host" + n + ".com");
  }
  SortUniqueLines(lines);
  ASSERT_EQ(lines.size(), 30000u);
  // The last spelling of each line survives.
  for (std::size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k].substr(0, 4), "Host") << k;
  for (std::size_t k = 1; k < lines.size(); k += 7) {
    Lines pair = {lines[k], lines[k - 1]};
    SortLines(pair);
    ASSERT_EQ(pair[0], lines[k - 1]) << k;
  }
}

}  // namespace
}  // namespace sarvex
