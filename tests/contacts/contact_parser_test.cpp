/*
 * Checks how ParseContactBlock turns a block of GBK text into a ContactRecord, or into no record
 * when the block holds too little contact data, and how ParseListingBlock reads the HTML of a
 * listing entry. Cases are written in UTF-8 and converted with Gbk before parsing, and whole
 * records are compared. The cases cover label precedence, clipped values, the minimum of contact
 * data, a fixture page split at its result marker, random and very large blocks, and a caller's
 * block emptied while events are pumped.
 */
#include "contacts/contact_parser.h"

#include <gtest/gtest.h>

#include <random>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/gbk_text.h"
#include "tests/support/fixtures.h"

namespace sarvex {

void PrintTo(const ContactRecord& r, std::ostream* os) {
  for (int i = 0; i < ContactRecord::kFieldCount; ++i) *os << "[" << GbkToUtf8(r.Field(i)) << "]";
}

namespace {

using namespace std::string_literals;

// A record from UTF-8 field values, in column order.
ContactRecord Record(std::initializer_list<std::string> utf8Fields) {
  // Columns are filled from 0 in the order given. As these cases use them, they are company,
  // contact, phone, mobile, fax, address, postcode, email, homepage and person in charge.
  ContactRecord r;
  int i = 0;
  for (const std::string& f : utf8Fields) r.Field(i++) = Gbk(f);
  return r;
}

struct BlockCase {
  std::string block;  // UTF-8
  std::optional<ContactRecord> expected;
};

void ExpectParses(const BlockCase& c) {
  const auto parsed = ParseContactBlock(Gbk(c.block));
  EXPECT_EQ(parsed, c.expected) << c.block;
}

TEST(ParseContactBlock, Examples) {
  // The upper-case E-mail label in the first block gives no email. The fax in the third runs on to
  // Mobile, which the clipping keeps. The last three cases set the threshold: 电话：12345 is too
  // short, a 10-byte phone is refused, and an 11-byte one is kept.
  const BlockCase cases[] = {
      {"杭州市某某网 杭州某某软件有限公司\r\n联系人：王小明先生\r\n电话：0571-22334455 "
       "传真：0571-22334456\r\n手机：13905711234\r\n地址：杭州市西湖区某某路88号\r\n邮编：310000 "
       "E-mail:user@example.com\r\n网址：efgh.ij",
       Record({"杭州某某软件", "王小明先生", "0571-22334455", "13905711234", "0571-22334456",
               "杭州市西湖区某某路", "310000", "", "efgh.ij", ""})},
      {"某某信息网 联系人：张三 电话：0571-22334455",
       Record({"", "", "0571-22334455", "", "", "", "", "", "", ""})},
      {"某某商行 TEL:0571-2233445 FAX:0571-2233446 Mobile:13905711234",
       Record({"", "", "0571-2233445", "13905711234", "0571-2233446 Mobile", "", "", "", "", ""})},
      {"产品介绍 电子邮件：user@example.com。联系人：王小明",
       Record({"", "王小明", "", "", "", "", "", "user@example.com", "", ""})},
      {"某某某某某某某某某某某某有限公司 电话：0571-22334455",
       Record({"某某某某某某某某某某", "", "0571-22334455", "", "", "", "", "", "", ""})},
      {"杭州某某软件有限公司 电话：0571-22334455",
       Record({"", "", "0571-22334455", "", "", "", "", "", "", ""})},
      {"电话：12345", std::nullopt},       // shorter than 10 bytes
      {"电话：0571-12345", std::nullopt},  // 10 bytes of phone: not enough
      {"电话：0571-123456", Record({"", "", "0571-123456", "", "", "", "", "", "", ""})},
  };
  for (const auto& c : cases) ExpectParses(c);
}

TEST(ParseContactBlock, LabelOrderAndFallbacks) {
  // Besides the last label winning, a TEL value loses its colons (0571:3333:3333 gives
  // 057133333333), and ten digits are refused as a mobile. An address that is a link is dropped,
  // the second contact label wins, and 董事长 fills the last column.
  const BlockCase cases[] = {
      // The last label of the list that yields a value wins: "电话" after "电　话".
      {"电话：0571-1111111\r\n电　话：0571-2222222",
       Record({"", "", "0571-1111111", "", "", "", "", "", "", ""})},
      {"电　话：0571-2222222\r\nTEL:0571-3333333",
       Record({"", "", "0571-2222222", "", "", "", "", "", "", ""})},
      {"TEL 0571-3333333", Record({"", "", "0571-3333333", "", "", "", "", "", "", ""})},
      {"TEL:0571:3333:3333", Record({"", "", "057133333333", "", "", "", "", "", "", ""})},
      {"FAX:0571-1111111\r\nfax:0571-2222222",
       Record({"", "", "", "", "0571-1111111", "", "", "", "", ""})},
      {"xx fax:0571-2222222", Record({"", "", "", "", "0571-2222222", "", "", "", "", ""})},
      {"小灵通：0571-87654321", Record({"", "", "", "0571-87654321", "", "", "", "", "", ""})},
      {"手机：1390571123 电话：0571-1111111",  // ten digits are no mobile number
       Record({"", "", "0571-1111111", "", "", "", "", "", "", ""})},
      {"Post:310000 电话：0571-1111111",
       Record({"", "", "0571-1111111", "", "", "", "310000", "", "", ""})},
      {"通讯地址：杭州市西湖区某某路 邮政编码：310012",
       Record({"", "", "", "", "", "杭州市西湖区某某路", "310012", "", "", ""})},
      {"地址：http://www.example.com 电话：0571-1111111",
       Record({"", "", "0571-1111111", "", "", "", "", "", "", ""})},
      {"联 系 人：王小明 联　系　人：李大海先生 电话：0571-1111111",
       Record({"", "李大海先生", "0571-1111111", "", "", "", "", "", "", ""})},
      {"公司名称：某某科技 北京\r\n电话：0571-1111111\r\n某某某某某某某某某某有限公司 "
       "董事长：王大明",
       Record({"某某科技", "", "0571-1111111", "", "", "", "", "", "", "王大明"})},
      {"ABCDEFGHIJKLMNOPQRST 某某 人民政府 电话：0571-1111111",
       Record({"某某", "", "0571-1111111", "", "", "", "", "", "", ""})},
  };
  for (const auto& c : cases) ExpectParses(c);
}

TEST(ParseContactBlock, EmailLabels) {
  // 邮件地址 alone fills both address and email, and the address keeps the final full stop that the
  // email drops. Beside 电子邮件 it fills the address only. The E-mail and Email labels give no email,
  // and a value starting with @ is refused.
  const BlockCase cases[] = {
      // "地址" inside "邮件地址" is an address label as well.
      {"电子邮件：ab@example.com 邮件地址：cd@example.com",
       Record({"", "", "", "", "", "cd@example.com", "", "ab@example.com", "", ""})},
      {"邮件地址：cd@example.com.",
       Record({"", "", "", "", "", "cd@example.com.", "", "cd@example.com", "", ""})},
      // No "@" yet: the lower-case labels are tried, the last one with a value wins.
      {"电子邮件：见下\r\nemail:ab@example.com\r\ne-mail:cd@example.com",
       Record({"", "", "", "", "", "", "", "cd@example.com", "", ""})},
      {"E-mail:ab@example.com Email:cd@example.com 电话：0571-1111111",
       Record({"", "", "0571-1111111", "", "", "", "", "", "", ""})},
      {"电子邮件：@example.com 电话：0571-1111111",
       Record({"", "", "0571-1111111", "", "", "", "", "", "", ""})},
  };
  for (const auto& c : cases) ExpectParses(c);
}

TEST(ParseContactBlock, HomepageRules) {
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {"http://", ""},  // "http" and shorter than 8
      {"http://a", "http://a"},
      {"abcde", ""},  // no "http", "www" or "."
      {"wwwab", "wwwab"},
      {"ab.cd", "ab.cd"},
      {"a.b", ""},  // shorter than 5
      {"www.example.com 电话", "www.example.com"},
      {"主页在www.example.com", "www.example.com"},  // the Chinese is dropped
  };
  for (const auto& c : cases) {
    // The phone after each value makes every block pass the record test, so only the homepage rule
    // decides what is compared.
    const std::string block = "网址：" + c.value + " 电话：0571-1111111";
    const auto parsed = ParseContactBlock(Gbk(block));
    ASSERT_TRUE(parsed) << block;
    EXPECT_EQ(parsed->Homepage, Gbk(c.expected)) << block;
  }
}

// Company, postcode and person in charge do not count toward the record test.
TEST(ParseContactBlock, RecordNeedsMoreThanTenBytesOfContactData) {
  // The phone 0571-12345 is 10 bytes, and the company, postcode and 老板 add nothing, so there is no
  // record. 王小明 (6 bytes in GBK) plus 12345 (5 bytes) makes 11, which is enough.
  ExpectParses({"某某某某某某某某某某某某有限公司 邮编：310000 老板：王大明 电话：0571-12345",
                std::nullopt});
  ExpectParses({"手机：13905711234", Record({"", "", "", "13905711234", "", "", "", "", "", ""})});
  ExpectParses({"联系人：王小明 电话：12345",  // 6 + 5 bytes
                Record({"", "王小明", "12345", "", "", "", "", "", "", ""})});
  ExpectParses({"                    ", std::nullopt});
  ExpectParses({"", std::nullopt});
}

// A result page as the harvester sees it, cut at the result marker.
TEST(ParseContactBlock, ResultPageFixture) {
  const std::string page = test::LoadFixture("contact_result_page.txt");
  // The page must split at 快照. Blocks that are not records are skipped, and the three kept ones
  // must match in order.
  const auto blocks = SplitAtMarker(page, Gbk("快照"));
  ASSERT_TRUE(blocks);
  std::vector<ContactRecord> records;
  for (const std::string& block : *blocks) {
    if (auto r = ParseContactBlock(block)) records.push_back(*r);
  }
  const std::vector<ContactRecord> expected = {
      Record({"宁波某某塑料制品", "陈国栋经理", "0574-87654321", "13805741234", "0574-87654322",
              "宁波市江北区某某工", "315000", "sales@nbplastic.cn", "www.nbplastic.cn", ""}),
      Record({"", "", "020-66778899", "", "", "", "", "", "", "刘建国"}),
      Record({"温州某某鞋业", "", "0577-88990011", "", "", "温州市鹿城区某某街", "", "", "", ""}),
  };
  // Comparing up to the shorter length still reports each differing record when the counts differ.
  EXPECT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < std::min(records.size(), expected.size()); ++i) {
    EXPECT_EQ(records[i], expected[i]) << i;
  }
}

// Blocks of any content: labels at the very end, half characters at window edges,
// NUL bytes, lone lead bytes, huge blocks. Nothing may crash or read out of bounds.
TEST(ParseContactBlock, ArbitraryBlocks) {
  const std::vector<std::string> pieces = {Gbk("联系人"),
                                           Gbk("电话"),
                                           Gbk("手机"),
                                           Gbk("传真"),
                                           Gbk("地址"),
                                           Gbk("邮编"),
                                           Gbk("网址"),
                                           Gbk("有限公司"),
                                           Gbk("公司名称"),
                                           Gbk("电子邮件"),
                                           Gbk("　"),
                                           Gbk("："),
                                           ":",
                                           "\r\n",
                                           "\r",
                                           "\n",
                                           " ",
                                           "0571-1234567",
                                           "@",
                                           "a@b.cn",
                                           ".",
                                           "\0"s,
                                           "\xD3",
                                           "TEL",
                                           "FAX",
                                           "email",
                                           "http",
                                           "www",
                                           Gbk("某"),
                                           "<br",
                                           ","};
  // A fixed seed gives the same 3000 blocks on every run, each of 0 to 39 pieces. "\0"s keeps its
  // NUL byte, which a plain "\0" literal would lose.
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    std::string block;
    for (int n = static_cast<int>(random() % 40); n > 0; --n) {
      block += pieces[random() % pieces.size()];
    }
    if (auto r = ParseContactBlock(block)) {
      // The one property checked on random input: a mobile is empty or at least 11 bytes.
      // ParseListingBlock's result is ignored; it only has to return.
      EXPECT_TRUE(r->Mobile.empty() || r->Mobile.size() >= 11);
    }
    ParseListingBlock(block);
  }
  // Labels at the very end of a block.
  EXPECT_EQ(ParseContactBlock(Gbk("0123456789电话")), std::nullopt);
  EXPECT_EQ(ParseContactBlock(Gbk("0123456789有限公司")), std::nullopt);
  // A 10 MB block with the data at its end.
  std::string huge;
  huge.reserve(10 << 20);
  while (huge.size() < (10u << 20)) huge += Gbk("某某某某某某某某某某") + "\0\xD3"s;
  huge += Gbk("联系人：王小明先生 电话：0571-22334455");
  const auto parsed = ParseContactBlock(huge);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Phone, "0571-22334455");
  EXPECT_EQ(parsed->Contact, Gbk("王小明先生"));
}

TEST(ParseContactBlock, CallersBlockMayChangeWhileEventsArePumped) {
  std::string block = Gbk("联系人：王小明先生 电话：0571-22334455 传真：0571-22334456");
  // With an interval of 0, the pump runs during the parse and empties the block. The fax is still
  // expected, so the result must not come from the emptied block.
  ScopedEventPump pump([&] { std::string().swap(block); }, std::chrono::milliseconds(0));
  const auto parsed = ParseContactBlock(block);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Fax, "0571-22334456");
}

TEST(ParseListingBlock, Example) {
  const std::string block =
      Gbk("<FONT class=style11><A href=x>某某公司</A></FONT><FONT class=f14>地址：杭州市某某路<BR>"
          "电话:0571-22334455 邮编:310000</FONT>");
  // The phone keeps its trailing space and the address keeps its 地址： label, unlike
  // ParseContactBlock's clipped values.
  EXPECT_EQ(ParseListingBlock(block), Record({"某某公司", "", "0571-22334455 ", "", "",
                                              "地址：杭州市某某路", "310000", "", "", ""}));
}

TEST(ParseListingBlock, NeedsMoreThanTenBytesOfPhoneAndAddress) {
  // Phone and address must together exceed 10 bytes: 地址 (4) plus "123456 " with its space (7)
  // makes 11. One digit fewer makes 10, which gives no record, and a company alone is not enough.
  EXPECT_EQ(ParseListingBlock(Gbk("<FONT class=f14>地址<BR>电话:12345 邮编")), std::nullopt);
  EXPECT_EQ(ParseListingBlock(Gbk("<FONT class=f14>地址<BR>电话:123456 邮编")),
            Record({"", "", "123456 ", "", "", "地址", "", "", "", ""}));
  EXPECT_EQ(ParseListingBlock(""), std::nullopt);
  EXPECT_EQ(ParseListingBlock(Gbk("<FONT class=style11>某某公司")), std::nullopt);
}

}  // namespace
}  // namespace sarvex
