#include "lists/caseless_order.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/codepage.h"

namespace sarvex {
namespace {

// The order the lists promise, compared line against line by ICU itself: the
// zh_CN collation with Latin before Han at tertiary strength, on the lines'
// full case folding.
class ReferenceOrder {
 public:
  ReferenceOrder() {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(ucol_open("zh_CN", &status));
    ucol_setStrength(collator_.get(), UCOL_TERTIARY);
    const int32_t scripts[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(collator_.get(), scripts, 2, &status);
    EXPECT_TRUE(U_SUCCESS(status));
  }

  int Compare(const std::string& a, const std::string& b) const {
    return CompareFolded(Folded(a), Folded(b));
  }

  int CompareFolded(const std::u16string& x, const std::u16string& y) const {
    return ucol_strcoll(collator_.get(), reinterpret_cast<const UChar*>(x.data()),
                        static_cast<int32_t>(x.size()), reinterpret_cast<const UChar*>(y.data()),
                        static_cast<int32_t>(y.size()));
  }

  static std::u16string Folded(const std::string& gbk) {
    const std::u16string text = GbkToUtf16(gbk);
    std::u16string folded(3 * text.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
                      reinterpret_cast<const UChar*>(text.data()),
                      static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    folded.resize(static_cast<std::size_t>(n));
    return folded;
  }

 private:
  struct Closer {
    void operator()(UCollator* c) const { ucol_close(c); }
  };
  std::unique_ptr<UCollator, Closer> collator_;
};

// Random lines from pieces whose keys are made in different ways: printable
// ASCII of each kind, TAB, control characters (which weigh nothing), Chinese,
// full-width letters; some longer than any short-cut goes.
std::vector<std::string> RandomLines(std::size_t count) {
  const std::vector<std::string> pieces = {
      "a", "A",    "z",    "Z",       "0",       "9",       " ",       "\t",      "-",
      "_", ".",    "/",    "@",       ":",       "~",       "`",       "^",       "\"",
      "'", "\\",   "{",    "}",       "|",       "#",       "%",       "&",       "+",
      "=", "\x01", "\x1F", Gbk("中"), Gbk("阀"), Gbk("ａ"), Gbk("Ａ"), Gbk("ア"), Gbk("あ")};
  std::mt19937 random(11);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = random() % 40 == 0 ? 505 + random() % 15 : random() % 12;
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += pieces[random() % pieces.size()];
    lines.push_back(std::move(line));
    // Repeats, some in another case, so that equal groups are common.
    if (random() % 4 == 0) {
      std::string again = lines.back();
      for (char& c : again) {
        if (c >= 'a' && c <= 'z' && random() % 2) c = static_cast<char>(c - 'a' + 'A');
      }
      lines.push_back(std::move(again));
    }
  }
  return lines;
}

// RankCaseless(lines) is the reference's stable order, and its groups are the
// reference's runs of equal lines. Returns the number of groups.
std::size_t ExpectRanksAsTheCollator(const std::vector<std::string>& lines) {
  const ReferenceOrder reference;
  std::vector<std::u16string> folded;
  for (const std::string& line : lines) folded.push_back(ReferenceOrder::Folded(line));
  std::vector<std::uint32_t> expected(lines.size());
  std::iota(expected.begin(), expected.end(), 0u);
  std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
    return reference.CompareFolded(folded[a], folded[b]) < 0;
  });

  const CaselessRanking ranking = RankCaseless(lines);
  EXPECT_EQ(ranking.order, expected);
  std::size_t groups = 0;
  for (std::size_t k = 0; k < expected.size() && k < ranking.startsGroup.size(); ++k) {
    const bool starts =
        k == 0 || reference.CompareFolded(folded[expected[k - 1]], folded[expected[k]]) != 0;
    EXPECT_EQ(ranking.startsGroup[k], starts) << k;
    groups += starts;
  }
  return groups;
}

TEST(RankCaseless, AgreesWithTheCollatorLineByLine) {
  const std::vector<std::string> lines = RandomLines(4000);
  EXPECT_LT(ExpectRanksAsTheCollator(lines), lines.size());  // equal lines were there to be grouped
}

// Every character GBK holds, alone, twice, between ASCII letters and beside
// another character, so that each way a key is made meets every other; over
// 100,000 lines, as many as a long list that is sorted on two cores.
TEST(RankCaseless, AgreesWithTheCollatorOnEveryGbkCharacter) {
  std::vector<std::string> characters;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string c = {static_cast<char>(lead), static_cast<char>(trail)};
      if (trail != 0x7F && Utf16ToGbk(GbkToUtf16(c)) == c) characters.push_back(c);
    }
  }
  ASSERT_GT(characters.size(), 21000u);  // five lines each below
  std::vector<std::string> neighbours = characters;
  std::shuffle(neighbours.begin(), neighbours.end(), std::mt19937(5));
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const std::string& c = characters[k];
    lines.push_back(c);
    lines.push_back(c + c);
    lines.push_back("aB" + c + "1");
    lines.push_back(c + neighbours[k]);
    lines.push_back(neighbours[k] + c);
  }
  ExpectRanksAsTheCollator(lines);
}

// Lines whose keys come from the collator and lines whose keys are put together
// without it, side by side: characters that change their neighbours' weights
// (the middle dot after L, the long vowel mark after kana, words read apart in
// pinyin), characters that weigh nothing, width and kana forms, and lines equal
// but for letter case, some of which differ from a line that takes the other way.
TEST(RankCaseless, AgreesWithTheCollatorWhereKeysAreMadeInDifferentWays) {
  const std::vector<std::string> pieces = {
      "a",        "L",        "l",        "o",        "N",         "1",        " ",
      "\t",      "\x01",     "-",        "@",        Gbk("·"),    Gbk("ー"),  Gbk("あ"),
      Gbk("ア"),  Gbk("重"),  Gbk("庆"),  Gbk("文"),  Gbk("北京"), Gbk("ａ"), Gbk("Ａ"),
      Gbk("：")};
  std::mt19937 random(23);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string line;
    for (std::size_t k = random() % 7; k > 0; --k) line += pieces[random() % pieces.size()];
    lines.push_back(line);
    std::string other = line;
    for (std::size_t k = 0; k < other.size(); k += GbkCharLength(other, k)) {
      if (other[k] == 'a' || other[k] == 'l' || other[k] == 'o') other[k] -= 'a' - 'A';
    }
    lines.push_back(other);
  }
  EXPECT_LT(ExpectRanksAsTheCollator(lines), lines.size() / 2);
}

}  // namespace
}  // namespace sarvex
