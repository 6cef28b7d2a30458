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
    const std::u16string x = Folded(a), y = Folded(b);
    return ucol_strcoll(collator_.get(), reinterpret_cast<const UChar*>(x.data()),
                        static_cast<int32_t>(x.size()), reinterpret_cast<const UChar*>(y.data()),
                        static_cast<int32_t>(y.size()));
  }

 private:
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

TEST(RankCaseless, AgreesWithTheCollatorLineByLine) {
  const std::vector<std::string> lines = RandomLines(4000);
  const ReferenceOrder reference;
  std::vector<std::uint32_t> expected(lines.size());
  std::iota(expected.begin(), expected.end(), 0u);
  std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
    return reference.Compare(lines[a], lines[b]) < 0;
  });

  const CaselessRanking ranking = RankCaseless(lines);
  ASSERT_EQ(ranking.order, expected);
  std::size_t groups = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const bool starts =
        k == 0 || reference.Compare(lines[expected[k - 1]], lines[expected[k]]) != 0;
    EXPECT_EQ(ranking.startsGroup[k], starts) << k;
    groups += starts;
  }
  EXPECT_LT(groups, lines.size());  // equal lines were there to be grouped
}

}  // namespace
}  // namespace sarvex
