// The contact page corpus: its listing of expected records is read as written
// (and refused, naming the line, when it is not), every value it expects is on
// its page, and harvested records are scored against it field by field.
#include "tests/support/contact_corpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/gbk_text.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

// Builds a record from (column, UTF-8 text) pairs and stores each value as GBK; columns not named
// keep whatever a fresh ContactRecord holds.
ContactRecord Record(std::initializer_list<std::pair<int, const char*>> fields) {
  ContactRecord record;
  for (const auto& [field, utf8] : fields) record.Field(field) = Gbk(utf8);
  return record;
}

// Column indices into ContactRecord as the listing's captions fill them; column 9, which 负责人
// fills, is written as a bare 9 below.
constexpr int kCompany = 0, kContact = 1, kPhone = 2, kMobile = 3, kAddress = 5, kEmail = 7;

// Comment and blank lines are skipped, a trailing \r is dropped from a value, and "--" starts the
// next record of the same page. A blank line inside a record does not end it, and a header with no
// fields gives a page that expects nothing.
TEST(ContactCorpusReader, ReadsPagesAndTheirRecordsInOrder) {
  const std::vector<CorpusPage> pages = ParseContactCorpus(
      "# comment\n"
      "\n"
      "[01-two.html]\n"
      "公司名称=杭州某某科技有限公司\n"
      "电话=0571-8765 4321转8012\r\n"
      "--\n"
      "公司名称=Ningbo Example Co., Ltd.\n"
      "\n"
      "负责人=John Smith\n"
      "[02-none.html]\n"
      "[03-one.html]\n"
      "电子邮件=a@example.cn\n");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].file, "01-two.html");
  EXPECT_EQ(pages[0].expected,
            (std::vector<ContactRecord>{
                Record({{kCompany, "杭州某某科技有限公司"}, {kPhone, "0571-8765 4321转8012"}}),
                Record({{kCompany, "Ningbo Example Co., Ltd."}, {9, "John Smith"}})}));
  EXPECT_EQ(pages[1].file, "02-none.html");
  EXPECT_TRUE(pages[1].expected.empty());
  EXPECT_EQ(pages[2].expected, std::vector<ContactRecord>{Record({{kEmail, "a@example.cn"}})});
}

TEST(ContactCorpusReader, NamesTheLineOfWhatItCannotRead) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"公司名称=x\n", "line 1: a field before the first page"},
      {"[a.html\n", "line 1: a page is written [file.html]"},
      {"[a.html]\n#\n[a.html]\n", "line 3: page a.html is given twice"},
      {"[a.html]\n公司名称\n", "line 2: neither"},
      {"[a.html]\n电报=1\n", "line 2: no column is called 电报"},
      {"[a.html]\n电话=\n", "line 2: an empty value"},
      {"[a.html]\n电话= 1\n", "line 2: spaces at the ends"},
      {"[a.html]\n地址=杭州　\n", "line 2: spaces at the ends"},
      {"[a.html]\n联系人=😀\n", "line 2: the value holds characters GBK has not"},
      {"[a.html]\n电话=1\n\n# x\n电话=2\n", "line 5: 电话 twice in one record"},
      {"[a.html]\n--\n电话=1\n", "line 2: -- with no record before it"},
      {"--\n", "line 1: -- before the first page"},
      {"[a.html]\n电话=1\n--\n[b.html]\n", "line 3: -- with no record after it"},
      {"[a.html]\n电话=1\n--\n", "line 3: -- with no record after it"},
  };
  for (const Case& c : cases) {
    try {
      ParseContactCorpus(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << error.what();
    }
  }
}

// Only .html files take part, so notes.md is ignored. An .html file the listing does not name is
// refused. So is a listing that names a file missing from the folder, and an unreadable listing is
// reported with its file name and line.
TEST(ContactCorpusReader, TheFolderAndItsListingAgree) {
  ScratchDir dir;
  // Binary mode writes the bytes as given. The temporary stream closes at the end of the
  // statement, so each file is complete before the corpus is loaded.
  const auto write = [&dir](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  write("a.html", "<p>a</p>");
  write("notes.md", "not a page");
  write("expected.txt", "[a.html]\n电话=1\n");
  EXPECT_EQ(LoadContactCorpus(dir.path()).size(), 1u);

  write("b.html", "<p>b</p>");
  // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the exception
  // and a wrong message fails on its own.
  EXPECT_THROW(
      {
        try {
          LoadContactCorpus(dir.path());
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("b.html has no records"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);

  write("expected.txt", "[a.html]\n[b.html]\n[c.html]\n");
  EXPECT_THROW(
      {
        try {
          LoadContactCorpus(dir.path());
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("names c.html"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);

  write("expected.txt", "[a.html]\n[b.html]\nx\n");
  EXPECT_THROW(
      {
        try {
          LoadContactCorpus(dir.path());
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("expected.txt line 3"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);
}

// The page's text as GBK with the entities the corpus uses read, so that a value
// is found as the page shows it.
std::string PageText(const std::string& bytes) {
  // Lower-casing lets the charset test match any case. A page declaring gbk, quoted or not, is
  // used as it stands. Any other page is read as UTF-8 and converted, so its bytes compare with
  // the listing's GBK values.
  const std::string lower = LowerAscii(bytes);
  const bool gbk = lower.find("charset=\"gbk\"") != std::string::npos ||
                   lower.find("charset=gbk") != std::string::npos;
  std::string text = gbk ? bytes : Utf8ToGbk(bytes);
  for (const auto& [entity, character] :
       {std::pair<std::string, std::string>{"&nbsp;", " "}, {"&amp;", "&"}}) {
    // The search resumes one past the replacement, so each entity is read once: "&amp;amp;"
    // becomes "&amp;", not "&". &nbsp; becomes a plain ASCII space.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// A value mistyped in the listing would count against every parser alike.
TEST(ContactCorpus, EveryExpectedValueIsShownOnItsPage) {
  const std::vector<CorpusPage> pages = LoadContactCorpus(FixturePath("contact_pages"));
  for (const CorpusPage& page : pages) {
    SCOPED_TRACE(page.file);
    const std::string text = PageText(LoadFixture("contact_pages/" + page.file));
    for (const ContactRecord& record : page.expected) {
      for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
        const std::string& value = record.Field(f);
        if (value.empty()) continue;
        EXPECT_NE(FindBytes(text, value), std::string::npos) << GbkToUtf8(value);
      }
    }
  }
}

// SameField ignores spaces, tabs, line breaks and full-width spaces at either end but not inside.
// A found value of spaces alone equals an empty expected one.
TEST(ContactCorpusScore, SpacesAtTheEndsOfAFieldDoNotCount) {
  struct Case {
    std::string expected, found;
    bool same;
  };
  const Case cases[] = {
      {"0571-1", " 0571-1\t\r\n", true},
      {Gbk("杭州"), Gbk("　杭州　 "), true},
      {"", Gbk("　 "), true},
      {Gbk("杭州"), Gbk("杭 州"), false},
      {"0571-1", "0571-12", false},
      // "啊" ends in the byte 0xA1; it is no half of a full-width space.
      {Gbk("啊"), Gbk("啊　"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameField(c.expected, c.found), c.same)
        << GbkToUtf8(c.expected) << " | " << GbkToUtf8(c.found);
  }
}

TEST(ContactCorpusScore, PairsRecordsOutOfOrderAndCountsMissingAndSpuriousOnes) {
  const std::vector<ContactRecord> expected = {
      Record({{kCompany, "甲公司"}, {kPhone, "0571-1"}, {kAddress, "杭州市一路1号"}}),
      Record({{kCompany, "乙公司"}, {kPhone, "0571-2"}, {kMobile, "13900000002"}, {kEmail, "b@x"}}),
      Record({{kCompany, "丙公司"}, {kPhone, "0571-3"}}),  // not harvested
  };
  const std::vector<ContactRecord> found = {
      // 乙 with three of its fields; its phone also sits under 甲, which this
      // record must not take.
      Record({{kCompany, "乙公司"}, {kPhone, "0571-2"}, {kMobile, "13900000002 "}, {kEmail, "c@x"}}),
      Record({{kCompany, "甲公司"}, {kPhone, "0571-2"}, {kAddress, "　杭州市一路1号"}}),
      Record({{kCompany, "丁公司"}, {kContact, "王五"}}),  // not on the page
  };
  // Pairing is not by position: expected 乙 (1) goes with found[0], and expected 甲 (0) goes with
  // found[1], even though found[1] carries 乙's phone. 丙 (expected 2) is missed and 丁 (found 2) is
  // spurious.
  const RecordPairing pairing = PairRecords(expected, found);
  EXPECT_EQ(pairing.pairs, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(pairing.missed, std::vector<std::size_t>{2});
  EXPECT_EQ(pairing.spurious, std::vector<std::size_t>{2});

  // Expected and found count non-empty values over all records, and correct counts only paired
  // records. Phone is 3, 2, 1, because 甲's found phone is 乙's. The mobile's trailing space and the
  // address's leading full-width space still count as correct.
  const FieldScores scores = ScorePage(expected, found);
  const auto score = [&scores](int field) {
    const FieldScore& s = scores[static_cast<std::size_t>(field)];
    return std::vector<int>{s.expected, s.found, s.correct};
  };
  EXPECT_EQ(score(kCompany), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(score(kContact), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(score(kPhone), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(score(kMobile), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(score(kAddress), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(score(kEmail), (std::vector<int>{1, 1, 0}));
  // AllFields sums the columns: 3+0+3+1+1+1 = 9 expected, 3+1+2+1+1+1 = 9 found, and 2+0+1+1+1+0 =
  // 5 correct.
  const FieldScore all = AllFields(scores);
  EXPECT_EQ((std::vector<int>{all.expected, all.found, all.correct}),
            (std::vector<int>{9, 9, 5}));

  // Pages add up; nothing harvested leaves every field missed.
  FieldScores total = scores;
  // An empty harvest adds the page's 9 expected values and nothing else, giving 18, 9 and 5.
  total += ScorePage(expected, {});
  EXPECT_EQ(AllFields(total).expected, 18);
  EXPECT_EQ(AllFields(total).found, 9);
  EXPECT_EQ(AllFields(total).correct, 5);
}

// Recall is correct over expected and precision is correct over found. Phone gives 1/4 = 25.0% and
// 1/2 = 50.0%. Email found nothing, so its precision shows as -. The 全部 row sums to 6, 2, 1,
// giving 16.7% and 50.0%.
TEST(ContactCorpusScore, TheTableGivesRecallAndPrecisionPerField) {
  FieldScores scores{};
  scores[kPhone] = {4, 2, 1};
  scores[kEmail] = {2, 0, 0};
  const std::string table = FormatFieldScores(scores);
  const auto row = [&table](const std::string& caption) {
    const std::size_t at = table.find("\n" + caption);
    return at == std::string::npos ? "" : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(row("电话").find("4       2        1    25.0%      50.0%"), std::string::npos) << table;
  EXPECT_NE(row("电子邮件").find("2       0        0     0.0%          -"), std::string::npos)
      << table;
  EXPECT_NE(row("全部").find("6       2        1    16.7%      50.0%"), std::string::npos) << table;
}

}  // namespace
}  // namespace sarvex::test
