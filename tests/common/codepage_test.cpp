#include "common/codepage.h"

#include <gtest/gtest.h>

#include <vector>

namespace sarvex {
namespace {

TEST(Codepage, RoundTripsChineseAndAscii) {
  const std::string gbk = "\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE abc";  // 有限公司 abc
  EXPECT_EQ(GbkToUtf8(gbk), "有限公司 abc");
  EXPECT_EQ(Utf8ToGbk("有限公司 abc"), gbk);
  EXPECT_EQ(GbkToUtf16(gbk), u"有限公司 abc");
  EXPECT_EQ(Utf16ToGbk(u"有限公司 abc"), gbk);
}

TEST(Codepage, MatchesCodePage936AtItsEdges) {
  // 0x80 is the euro sign in code page 936; A1A1 the full-width space.
  EXPECT_EQ(GbkToUtf16("\x80"), u"\u20AC");
  EXPECT_EQ(Utf16ToGbk(u"\u20AC"), "\x80");
  EXPECT_EQ(GbkToUtf16("\xA1\xA1"), u"\u3000");
  // The user-defined area AAA1 maps to the private-use range.
  EXPECT_EQ(GbkToUtf16("\xAA\xA1"), u"\uE000");
  EXPECT_EQ(Utf16ToGbk(u"\uE000"), "\xAA\xA1");
}

TEST(Codepage, UnmappableCharacterBecomesQuestionMark) {
  EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("\xE0\xB8\x81"), "?");  // Thai ko kai
}

TEST(Codepage, WebTextSpacesBecomeAsciiSpaces) {
  struct Case {
    std::u16string web;
    std::string gbk;
  };
  const Case cases[] = {
      {u"\u7535\u8BDD\uFF1A\u00A00571-12345678\u00A0\u00A0", Gbk("电话：") + " 0571-12345678  "},
      {u"www.example.org/\u00A0-\u00A0", "www.example.org/ - "},
      {u"a\u2000b\u2005c\u200Ad\u202Fe\u205Ff", "a b c d e f"},
      // Kept as before: the ideographic space has its own GBK bytes, the
      // zero-width space has no width to keep, and other characters are as ever.
      {u"a\u3000b",
       "a\xA1\xA1"
       "b"},
      {u"a\u200Bb\U0001F600", "ab?"},
      // Every invisible (default-ignorable) character is dropped, a lone
      // byte-order mark too: it has nothing to show, not even a "?".
      {u"\uFEFF", ""},
      {u"\uFEFF7\u200D1\u00AD2\u2060\uFE0F", "712"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WebTextToGbk(c.web), c.gbk);
}

TEST(Codepage, CountsTheCharactersGbkCannotHold) {
  struct Case {
    std::u16string text;
    std::size_t outside;
  };
  const std::vector<Case> cases = {
      {u"", 0},        {u"abc ?", 0},  {u"有限公司", 0},
      {u"한국어", 3},  {u"a😀b", 1},    {u"\U0001F600?", 1},
      {u"\xD800x", 1}, {u"中文한", 1}, {u"\uFEFF\u200B", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountOutsideGbk(c.text), c.outside);
}

TEST(Codepage, BrokenBytesAreReplacedNeverOverread) {
  // A lone lead byte at the end, and a lead byte followed by an invalid trail.
  const std::string tail("ab\xD3", 3);
  EXPECT_EQ(GbkToUtf16(tail), u"ab\uFFFD");
  const std::string broken("\xD3\x0A", 2);
  const std::u16string u = GbkToUtf16(broken);
  ASSERT_FALSE(u.empty());
  EXPECT_EQ(u.front(), u'\uFFFD');
  EXPECT_EQ(GbkToUtf8(std::string()), "");
  EXPECT_EQ(Utf8ToGbk("\xFF"), "?");
}

TEST(Codepage, EmbeddedZeroBytesSurvive) {
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(Utf8ToGbk(GbkToUtf8(withNul)), withNul);
}

TEST(Codepage, CharLength) {
  const std::string s = "a\xD3\xD0";
  EXPECT_EQ(GbkCharLength(s, 0), 1u);
  EXPECT_EQ(GbkCharLength(s, 1), 2u);
  EXPECT_EQ(GbkCharLength(s, 2), 1u);  // a lead byte at the very end stands alone
}

}  // namespace
}  // namespace sarvex
