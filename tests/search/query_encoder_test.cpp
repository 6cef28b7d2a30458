/*
 * Checks EncodeQuery, which encodes a byte string one byte at a time and stops at the first zero
 * byte. The 72 safe characters are kept, a space becomes "+", and every other byte becomes "%"
 * with two upper-case hex digits. Parameterized cases give examples, and a sweep over byte values
 * 1 to 255 checks each byte against the written rule. The file also checks how KeywordInForm and
 * BuildQueryAddress put a GBK keyword into an address: raw, as escaped UTF-8 or as escaped GBK.
 */
#include "search/query_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "common/codepage.h"
#include "search/keyword_encoding.h"

namespace sarvex {
namespace {

// The input bytes and the exact string EncodeQuery must return for them.
struct EncodeCase {
  std::string input;
  std::string expected;
};

class EncodeQueryCases : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeQueryCases, EncodesByteForByte) {
  EXPECT_EQ(EncodeQuery(GetParam().input), GetParam().expected);
}

// GBK and UTF-8 input are both escaped byte for byte with no conversion. "~" is escaped while "'"
// is kept. The bytes after a zero byte are dropped.
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeQueryCases,
    testing::Values(EncodeCase{"a b&c", "a+b%26c"}, EncodeCase{"1+1", "1%2B1"},
                    EncodeCase{"\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE",
                               "%D3%D0%CF%DE%B9%AB%CB%BE"},  // 有限公司, GBK
                    EncodeCase{"有限公司", "%E6%9C%89%E9%99%90%E5%85%AC%E5%8F%B8"},  // UTF-8
                    EncodeCase{"~", "%7E"}, EncodeCase{"'", "'"}, EncodeCase{"", ""},
                    EncodeCase{"mp3 下载", "mp3+%E4%B8%8B%E8%BD%BD"},
                    // Reading stops at the first zero byte.
                    EncodeCase{std::string("ab\0cd", 5), "ab"},
                    EncodeCase{std::string("\0x", 2), ""},
                    // Control bytes and the edges of the high range.
                    EncodeCase{"\x01\x1F\x7F\x80\xFF", "%01%1F%7F%80%FF"},
                    EncodeCase{"\t\r\n", "%09%0D%0A"}));

// Every byte value on its own, against the rule as it is written down: the 72
// safe characters stay, a space becomes "+", every other byte "%" and two
// upper-case hexadecimal digits.
TEST(EncodeQuery, EveryByteFollowsTheRule) {
  // 8 punctuation marks, 10 digits, "@", 26 capitals, "_" and 26 small letters make the 72 safe
  // characters.
  const std::string_view safe =
      "!$'()*-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  // Byte 0 is left out because it ends the input; the zero-byte cases above cover it.
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    char escaped[4];
    // For b = 38 ("&") this writes "%26"; four bytes hold the three characters and the terminator.
    std::snprintf(escaped, sizeof escaped, "%%%02X", b);
    // The safe set is checked first, then the space, which is not in the safe set; everything else
    // takes the escaped form.
    const std::string expected = safe.find(c) != std::string_view::npos ? std::string(1, c)
                                 : c == ' '                             ? "+"
                                                                        : escaped;
    EXPECT_EQ(EncodeQuery(std::string(1, c)), expected) << b;
  }
}

struct FormCase {
  const char* keywordUtf8;
  KeywordForm form;
  const char* expected;  // UTF-8 for Raw, ASCII otherwise
};

class KeywordFormCases : public testing::TestWithParam<FormCase> {};

TEST_P(KeywordFormCases, KeywordEntersTheAddressInItsForm) {
  const FormCase& c = GetParam();
  // Both sides go through Gbk: Raw must hand back the same GBK bytes, and the escaped forms are
  // pure ASCII, which GBK leaves unchanged.
  EXPECT_EQ(KeywordInForm(Gbk(c.keywordUtf8), c.form), Gbk(c.expected));
}

// "中文" becomes %E4%B8%AD%E6%96%87 as UTF-8 and %D6%D0%CE%C4 as GBK. Both escaped forms turn a
// space into "+" and "&" into "%26", while Raw keeps both.
INSTANTIATE_TEST_SUITE_P(
    Examples, KeywordFormCases,
    testing::Values(FormCase{"中文", KeywordForm::Raw, "中文"},
                    FormCase{"中文", KeywordForm::Utf8Escaped, "%E4%B8%AD%E6%96%87"},
                    FormCase{"中文", KeywordForm::GbkEscaped, "%D6%D0%CE%C4"},
                    FormCase{"mp3 下载", KeywordForm::Raw, "mp3 下载"},
                    FormCase{"mp3 下载", KeywordForm::Utf8Escaped, "mp3+%E4%B8%8B%E8%BD%BD"},
                    FormCase{"mp3 下载", KeywordForm::GbkEscaped, "mp3+%CF%C2%D4%D8"},
                    FormCase{" a&b ", KeywordForm::Raw, " a&b "},
                    FormCase{" a&b ", KeywordForm::Utf8Escaped, "+a%26b+"},
                    FormCase{" a&b ", KeywordForm::GbkEscaped, "+a%26b+"}));

TEST(KeywordForm, AsTypedKeywordsGoToGbkSitesAsEscapedGbk) {
  struct Case {
    const char* prefix;
    const char* suffix;
    const char* keywordUtf8;
    const char* expected;  // UTF-8
  };
  const Case cases[] = {
      {"http://s.test/baidu?ie=gb2312&ct=1&word=", "", "中文 a&b",
       "http://s.test/baidu?ie=gb2312&ct=1&word=%D6%D0%CE%C4 a&b"},
      {"http://s.test/images?hl=zh-CN&IE=GB2312&q=", "", "中文",
       "http://s.test/images?hl=zh-CN&IE=GB2312&q=%D6%D0%CE%C4"},
      {"http://s.test/s?q=", "&ie=gbk", "中", "http://s.test/s?q=%D6%D0&ie=gbk"},
      // No declaration, or one that only looks like it: the browser's choice.
      {"http://s.test/s?wd=", "", "中文", "http://s.test/s?wd=中文"},
      {"http://s.test/s?mie=gbk&q=", "", "中", "http://s.test/s?mie=gbk&q=中"},
      {"http://s.test/s?ie=utf-8&q=", "", "中", "http://s.test/s?ie=utf-8&q=中"},
      {"http://s.test/s?ie=gbk2&q=", "", "中", "http://s.test/s?ie=gbk2&q=中"},
      {"http://s.test/ie=gbk/s?q=", "", "中", "http://s.test/ie=gbk/s?q=中"},
  };
  // With a Raw keyword, an ie=gbk or ie=gb2312 parameter, in either case, before or after the
  // keyword, escapes only the non-ASCII bytes as GBK: "中文 a&b" becomes "%D6%D0%CE%C4 a&b".
  // mie=gbk, ie=utf-8, ie=gbk2 and an ie=gbk inside the path leave the keyword raw.
  for (const Case& c : cases) {
    EXPECT_EQ(BuildQueryAddress(c.prefix, Gbk(c.keywordUtf8), KeywordForm::Raw, c.suffix),
              Gbk(c.expected))
        << c.prefix;
  }
  // The escaped forms are what they always were.
  EXPECT_EQ(BuildQueryAddress("http://s.test/s?ie=gbk&q=", Gbk("中"), KeywordForm::Utf8Escaped, ""),
            "http://s.test/s?ie=gbk&q=%E4%B8%AD");
}

// A lead byte with nothing after it is escaped as "%D3" in the GBK form. The UTF-8 form turns it
// into U+FFFD (EF BF BD), and Raw returns the input unchanged.
TEST(KeywordForm, BrokenGbkNeverFails) {
  const std::string loneLead("a\xD3", 2);
  EXPECT_EQ(KeywordInForm(loneLead, KeywordForm::GbkEscaped), "a%D3");
  EXPECT_EQ(KeywordInForm(loneLead, KeywordForm::Utf8Escaped), "a%EF%BF%BD");  // U+FFFD
  EXPECT_EQ(KeywordInForm(loneLead, KeywordForm::Raw), loneLead);
}

}  // namespace
}  // namespace sarvex
