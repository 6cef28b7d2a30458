#include "common/gbk_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "common/codepage.h"
#include "common/event_pump.h"

namespace sarvex {
namespace {

using namespace std::string_literals;

TEST(Trim, RemovesControlBytesAndSpacesButNotFullWidthSpace) {
  EXPECT_EQ(Trim(" \t\r\nab c\x01\x20"), "ab c");
  EXPECT_EQ(Trim("\0a\0"s), "a");
  EXPECT_EQ(Trim(" \r\n "), "");
  EXPECT_EQ(Trim(""), "");
  const std::string fullWidth = Gbk("　公司　");
  EXPECT_EQ(Trim(" " + fullWidth + "\n"), fullWidth);
}

TEST(FindBytes, EmptyPatternAndEmptyTextFindNothing) {
  EXPECT_EQ(FindBytes("abc", ""), std::string_view::npos);
  EXPECT_EQ(FindBytes("", "a"), std::string_view::npos);
  EXPECT_EQ(FindBytes("abcabc", "bc"), 1u);
  EXPECT_EQ(FindBytes("abcabc", "bc", 2), 4u);
  EXPECT_EQ(FindBytes("abcabc", "bc", 5), std::string_view::npos);
  EXPECT_EQ(FindBytes("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(FindBytes("a\0b"s, "\0b"s), 1u);
}

// Texts long enough for the block-wise search, against the standard search.
TEST(FindBytes, SameAsStandardSearch) {
  std::mt19937 random(9);
  const std::string alphabet = "ab\xB5\xE7\xBB\xB0\0"s;
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 200, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    std::string pattern(1 + random() % 6, ' ');
    for (char& c : pattern) c = alphabet[random() % alphabet.size()];
    const std::size_t from = random() % (text.size() + 2);
    const std::size_t expected = from > text.size() ? std::string::npos : text.find(pattern, from);
    ASSERT_EQ(FindBytes(text, pattern, from), expected) << round;
  }
  const std::string page = std::string(100000, '\xB5') + Gbk("快照");
  EXPECT_EQ(FindBytes(page, Gbk("快照")), 100000u);
  EXPECT_EQ(FindBytes(page, Gbk("快照"), 100001), std::string_view::npos);
}

struct BetweenCase {
  std::string text, begin, end, expected;
};

TEST(TextBetween, FirstPairOnly) {
  const BetweenCase cases[] = {
      {"a(b)c(d)", "(", ")", "b"}, {"a(b)c(d)", "[", ")", ""},  // begin missing
      {"a)b(c", "(", ")", ""},                                  // end only before the begin marker
      {"()", "(", ")", ""},                                     // empty value
      {"a(", "(", ")", ""},                                     // begin at the very end
      {"a(b)", "", ")", ""},                                    // empty patterns are never found
      {"a(b)", "(", "", ""},       {"", "(", ")", ""},         {"<<a>>", "<<", ">>", "a"},
      {"x=1;y=2;", "=", ";", "1"}, {"abab", "ab", "ab", ""},  // end searched after the begin marker
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.begin, c.end), c.expected) << c.text;
  }
}

TEST(KeepCharsOfWidth, SplitsDoubleAndSingleByteCharacters) {
  const std::string text = Gbk("公司 ABC：电话");
  EXPECT_EQ(KeepCharsOfWidth(text, 2), Gbk("公司：电话"));
  EXPECT_EQ(KeepCharsOfWidth(text, 1), " ABC");
  EXPECT_EQ(KeepCharsOfWidth(Gbk("a　b\r\n"), 2), Gbk("　"));
  EXPECT_EQ(KeepCharsOfWidth(Gbk("a　b\r\n"), 1), "ab\r\n");
  EXPECT_EQ(KeepCharsOfWidth("", 1), "");
  EXPECT_EQ(KeepCharsOfWidth(text, 3), "");
  EXPECT_EQ(KeepCharsOfWidth(text, 0), "");
}

// A whole page's text is one value: the window keeps running while it is split.
TEST(KeepCharsOfWidth, EventsRunWithinAPagesText) {
  std::string page;
  while (page.size() < (3u << 20)) page += Gbk("公司 ABC：");
  int pumps = 0;
  const ScopedEventPump pump([&] { ++pumps; }, std::chrono::milliseconds(0));
  const std::string wide = KeepCharsOfWidth(page, 2);
  EXPECT_GT(pumps, 4);
  EXPECT_EQ(wide.size(), page.size() / 10 * 6);
  EXPECT_EQ(wide.substr(0, 6), Gbk("公司："));
}

TEST(KeepCharsOfWidth, HalfCharactersBelongToNeitherWidth) {
  // A window that ends after a lead byte, a lead byte before a line break, a lead
  // byte before 0x7F and 0xFF (no trail bytes).
  const std::string cut = Gbk("电话") + "\xD3";
  EXPECT_EQ(KeepCharsOfWidth(cut, 2), Gbk("电话"));
  EXPECT_EQ(KeepCharsOfWidth(cut, 1), "");
  EXPECT_EQ(KeepCharsOfWidth("\xD3\nA", 1), "\nA");
  EXPECT_EQ(KeepCharsOfWidth("\xD3\nA", 2), "");
  EXPECT_EQ(KeepCharsOfWidth("\xD3\x7F", 1), "\x7F");
  EXPECT_EQ(KeepCharsOfWidth("\xD3\xFF", 1), "\xFF");
  // A window that starts on a trail byte pairs it with the next byte, as a decoder would.
  EXPECT_EQ(KeepCharsOfWidth("\xD0\xCF\xDE", 2), "\xD0\xCF");
  EXPECT_EQ(KeepCharsOfWidth("a\0b"s, 1), "a\0b"s);
}

// Every double-byte character of the code page, and the single bytes, keep the
// width the converter gives them: decode, encode each character alone, count.
TEST(KeepCharsOfWidth, MatchesTheConverterOnValidText) {
  std::string text;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      text.push_back(static_cast<char>(lead));
      text.push_back(static_cast<char>(trail));
      if (trail % 16 == 0) text.push_back(static_cast<char>(0x20 + lead % 0x60));
    }
  }
  for (int b = 0; b <= 0x80; ++b) text.push_back(static_cast<char>(b));
  text.push_back('\xFF');

  std::string width1, width2;
  for (const char16_t c : GbkToUtf16(text)) {
    ASSERT_NE(c, u'\uFFFD');
    const std::string bytes = Utf16ToGbk(std::u16string(1, c));
    (bytes.size() == 1 ? width1 : width2) += bytes;
  }
  EXPECT_EQ(KeepCharsOfWidth(text, 1), width1);
  EXPECT_EQ(KeepCharsOfWidth(text, 2), width2);
}

TEST(SplitAtMarker, PiecesBetweenMarkers) {
  const std::string marker = Gbk("快照");
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(SplitAtMarker(Gbk("x快照y快照"), marker), Pieces({"x", "y"}));
  EXPECT_EQ(SplitAtMarker(Gbk("快照x"), marker), Pieces({"", "x"}));
  EXPECT_EQ(SplitAtMarker(Gbk("a快照快照b"), marker), Pieces({"a", "", "b"}));
  EXPECT_EQ(SplitAtMarker(Gbk("快照"), marker), Pieces({""}));
  EXPECT_EQ(SplitAtMarker("abc", marker), Pieces({"abc"}));
  EXPECT_EQ(SplitAtMarker("a;b;", ";"), Pieces({"a", "b"}));
  EXPECT_EQ(SplitAtMarker("aaa", "aa"), Pieces({"", "a"}));
  EXPECT_EQ(SplitAtMarker("", marker), std::nullopt);
  EXPECT_EQ(SplitAtMarker("abc", ""), std::nullopt);
}

struct CutCase {
  std::string text, marker, expected;
};

TEST(CutBeforeMarker, TrimmedTextBeforeTheFirstMarker) {
  const CutCase cases[] = {
      {"0571-1234567 FAX 0571-7654321", "FAX", "0571-1234567"},
      {"  abc  ", "FAX", "abc"},
      {"FAX 123", "FAX", ""},
      {" \r\nFAX", "FAX", ""},
      {"abcFAX", "FAX", "abc"},
      {"a FAX b FAX", "FAX", "a"},
      {" abc ", "", "abc"},
      {"", "FAX", ""},
      {Gbk("　王先生　电话"), Gbk("电话"), Gbk("　王先生　")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutBeforeMarker(c.text, c.marker), c.expected) << c.text;
  }
}

struct WordCase {
  std::string text, first, after;
};

TEST(FirstWord, SplitsAtTheFirstAsciiSpace) {
  const WordCase cases[] = {
      {"  ab  cd ef ", "ab", "cd ef"},
      {"abc", "abc", "abc"},
      {"\tabc\n", "abc", "abc"},
      {"", "", ""},
      {"a\tb c", "a\tb", "c"},
      {Gbk("某某科技　北京 总部"), Gbk("某某科技　北京"), Gbk("总部")},
      {Gbk("网　址"), Gbk("网　址"), Gbk("网　址")},  // full-width spaces do not count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstWord(c.text), c.first) << c.text;
    EXPECT_EQ(AfterFirstWord(c.text), c.after) << c.text;
  }
}

struct LabelCase {
  std::string text, label;
  int window;
  std::string expected;
};

TEST(ValueAfterLabel, TakesTheWindowAfterTheLabel) {
  const LabelCase cases[] = {
      {Gbk("电话：0571-1234567\r\n传真：0571-7654321"), Gbk("电话"), 50, "0571-1234567"},
      {Gbk("邮编：1"), Gbk("邮编"), 20, ""},             // too short, no second label
      {Gbk("邮编：310000"), Gbk("邮编"), 4, Gbk("31")},  // window cuts the value
      {"T:abc", "T", 20, "abc"},                         // 4 bytes counted before the colon
      {"T: abcd", "T", 20, "abcd"},
      {"Tabc", "T", 20, ""},                                // 3 bytes, no second label
      {"T  \r\n \r\n T:0571-12345", "T", 10, "0571-1234"},  // second occurrence
      {"T  \r\n  T", "T", 10, ""},                          // second label at the very end
      {"x T", "T", 20, ""},                                 // label at the very end
      {"T:a\rbcdef", "T", 20, "a\rbcdef"},                  // break at byte 3 stays
      {"T:ab\rcd\nef", "T", 20, "ab"},                      // break from byte 4 on cuts
      {"T:abcd\n\rx", "T", 20, "abcd"},
      {Gbk("T: ：value"), "T", 20, "value"},  // ":" then "："
      {Gbk("T：:value"), "T", 20, ":value"},  // "：" then ":" is kept
      {"T:value", "", 20, ""},
      {"", "T", 20, ""},
      {"T:value", "T", 0, ""},
      {"T:value", "T", -5, ""},
      {"T:value", "X", 20, ""},
      {"T:\0\0value\0"s, "T", 20, "value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueAfterLabel(c.text, c.label, c.window), c.expected)
        << GbkToUtf8(c.text) << " / " << c.window;
  }
}

TEST(ValueBeforeLabel, TakesTheLineBeforeTheLabel) {
  const std::string company = Gbk("有限公司");
  const LabelCase cases[] = {
      {Gbk("地址：浙江省\r\n杭州某某软件有限公司"), company, 20, Gbk("杭州某某软件")},
      {Gbk("杭州某某软件有限公司"), company, 20, ""},  // the label starts before byte 20
      {Gbk("某某某某某某某某某某某某有限公司"), company, 20, Gbk("某某某某某某某某某某")},
      // The label at byte 20 exactly: the 19 bytes before it.
      {Gbk("1234567890123456789有限公司"), company, 20, "1234567890123456789"},
      {Gbk("123456789012345678有限公司"), company, 20, ""},
      {Gbk("xxxxxxxxxx　某某科技有限公司"), company, 10, Gbk("某某科技")},
      {Gbk("名称: 某某 ：某某科技有限公司"), company, 20, Gbk("某某科技")},
      {Gbk("a\r\nb\r\nc\nxyz 某某科技有限公司"), company, 20, Gbk("xyz 某某科技")},
      {Gbk("某某某某某某某某某某某某有限"), company, 20, ""},  // no label
      {Gbk("某某某某某某某某某某某某有限公司"), company, 0, ""},
      {Gbk("某某某某某某某某某某某某有限公司"), "", 20, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueBeforeLabel(c.text, c.label, c.window), c.expected)
        << GbkToUtf8(c.text) << " / " << c.window;
  }
}

// The window keeps its byte count even when it starts in the middle of a character.
TEST(ValueBeforeLabel, WindowMayStartInsideACharacter) {
  const std::string text = Gbk("杭州市某某网 杭州某某软件有限公司");
  const std::string value = ValueBeforeLabel(text, Gbk("有限公司"), 20);
  EXPECT_EQ(value, "\xD0" + Gbk("某某网 杭州某某软件"));  // the trail byte of 市
}

// The simple form: remove "<...>" and start again from the beginning.
std::string StripTagsByErasing(std::string text) {
  for (;;) {
    const std::size_t open = text.find('<');
    if (open == std::string::npos) return text;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string::npos) return text.substr(0, open);
    text.erase(open, close - open + 1);
  }
}

TEST(StripTags, RemovesTagsAndAnUnclosedTail) {
  EXPECT_EQ(StripTags(Gbk("<b>ABC</b> 公司<br")), Gbk("ABC 公司"));
  EXPECT_EQ(StripTags("no tags"), "no tags");
  EXPECT_EQ(StripTags("a<b<c>d>e"), "ad>e");
  EXPECT_EQ(StripTags("a>b<>c"), "a>bc");
  EXPECT_EQ(StripTags("<"), "");
  EXPECT_EQ(StripTags(">"), ">");
  EXPECT_EQ(StripTags(""), "");
}

TEST(StripTags, SameAsRemovingTagsOneByOne) {
  std::mt19937 random(7);
  const std::string alphabet = "ab<>< >\0"s;
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(StripTags(text), StripTagsByErasing(text)) << text;
  }
}

TEST(StripTags, LongInputsInOnePass) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "<td>x";
  EXPECT_EQ(StripTags(text), std::string(200000, 'x'));
  EXPECT_EQ(StripTags(std::string(1 << 20, '<')), "");
}

TEST(TaggedValue, TagFreeTextBetweenMarkers) {
  const std::string text = "<FONT class=style11><A href=x>ABC</A></FONT><FONT class=f14>";
  EXPECT_EQ(TaggedValue(text, "<FONT class=style11>", "<FONT class=f14>"), "ABC");
  EXPECT_EQ(TaggedValue(text, "<FONT class=none>", "<FONT class=f14>"), "");
  EXPECT_EQ(TaggedValue(text, "<FONT class=style11>", "<BR>"), "");
  EXPECT_EQ(TaggedValue(" a: b <i>c</i> ;", "a:", ";"), " b c ");  // untrimmed
  EXPECT_EQ(TaggedValue("abab", "ab", "ab"), "");
  EXPECT_EQ(TaggedValue("ab", "ab", "b"), "");  // the end marker is sought after the begin marker
  EXPECT_EQ(TaggedValue("", "a", "b"), "");
}

// Every string routine lets events run, so that a loop over many calls keeps
// the window alive.
TEST(EventPump, EveryStringRoutineLetsEventsRun) {
  int pumps = 0;
  ScopedEventPump pump([&] { ++pumps; }, std::chrono::milliseconds(0));
  const std::pair<const char*, std::function<void()>> routines[] = {
      {"ValueAfterLabel", [] { ValueAfterLabel("T:value", "T", 20); }},
      {"ValueBeforeLabel", [] { ValueBeforeLabel("xx\r\nyy\nzzLABEL", "LABEL", 8); }},
      {"CutBeforeMarker", [] { CutBeforeMarker("a b", "b"); }},
      {"FirstWord", [] { FirstWord("a b"); }},
      {"AfterFirstWord", [] { AfterFirstWord("a b"); }},
      {"StripTags", [] { StripTags("<a>"); }},
      {"TaggedValue", [] { TaggedValue("(a)", "(", ")"); }},
  };
  for (const auto& [name, routine] : routines) {
    pumps = 0;
    routine();
    EXPECT_GE(pumps, 1) << name;
  }
}

// A handler run by the pump may change the text the caller passed in.
TEST(EventPump, CallersTextMayChangeWhileEventsArePumped) {
  std::string text = Gbk("地址：浙江省\r\n\r\n\r\n杭州某某软件有限公司");
  ScopedEventPump pump([&] { std::string().swap(text); }, std::chrono::milliseconds(0));
  EXPECT_EQ(ValueBeforeLabel(text, Gbk("有限公司"), 20), Gbk("杭州某某软件"));
}

}  // namespace
}  // namespace sarvex
