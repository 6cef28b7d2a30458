// The labelled contact rules on blocks shaped like today's company pages: each
// case is a block of page text as the browser gives it and the fields a user
// should get, written "caption=value" in column order.
#include "contacts/labelled_contact_parser.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "contacts/contact_parser.h"

namespace sarvex {
namespace {

// The non-empty fields as "caption=value" lines, UTF-8.
std::string Shown(const std::optional<ContactRecord>& record) {
  // A missing record prints "(no record)" rather than an empty string. A record whose fields are
  // all empty would print "", so a case expecting no record cannot pass on an empty record.
  if (!record) return "(no record)";
  std::string shown;
  // Fields are walked by index in column order, so a case's expected lines must follow that order
  // too. In the first case, for example, 手机 comes before 传真 and 地址 before 电子邮件, whatever order the
  // page gives them in.
  for (int i = 0; i < ContactRecord::kFieldCount; ++i) {
    // Empty fields are skipped, so a case lists only the fields it expects filled, and any extra
    // filled field shows up as a mismatch.
    if (record->Field(i).empty()) continue;
    // Stored values are GBK bytes. They are turned into UTF-8 here so they compare with the UTF-8
    // literals in the table, and every line, the last included, ends in a newline.
    shown += std::string(kContactColumnCaptions[i]) + "=" + GbkToUtf8(record->Field(i)) + "\n";
  }
  return shown;
}

// One table row: what names the case in failure messages, block is the page text, fields is the
// expected Shown output and title is an optional page title.
struct Case {
  const char* what;
  const char* block;  // UTF-8
  const char* fields;
  // Defaults to empty, so only rows that test a title lending its company name give a fourth
  // member.
  const char* title = "";
};

void ExpectFields(const Case& c) {
  // Block and title are both converted to GBK before parsing, and the row's what text is streamed
  // into the failure so a mismatch names its row.
  EXPECT_EQ(Shown(ParseLabelledContactBlock(Gbk(c.block), Gbk(c.title))), c.fields) << c.what;
}

TEST(LabelledContactRules, TodaysLabelsAndWholeValues) {
  // Some rows pin down edge cases: "two labels share one value" fills both 电话 and 传真 with the same
  // number; "first of two numbers" keeps only the value before the 、; and "a value failing its
  // kind" expects no record at all, because each labelled value fails its field's check.
  const Case cases[] = {
      {"the labels of old, every value whole",
       "杭州市某某网 杭州某某软件有限公司\r\n联系人：王小明先生\r\n电话：0571-22334455 "
       "传真：0571-22334456\r\n手机：13905711234\r\n地址：杭州市西湖区某某路88号\r\n"
       "邮编：310000 E-mail:user@example.com\r\n网址：efgh.ij",
       "公司名称=杭州某某软件有限公司\n联系人=王小明先生\n电话=0571-22334455\n手机=13905711234\n"
       "传真=0571-22334456\n地址=杭州市西湖区某某路88号\n邮政编码=310000\n"
       "电子邮件=user@example.com\n公司主页=efgh.ij\n"},
      {"an address is not cut at twenty bytes; 邮箱 is an e-mail label",
       "地址：上海市浦东新区北张家浜路88号C座508室\n邮箱：info@example.com",
       "地址=上海市浦东新区北张家浜路88号C座508室\n电子邮件=info@example.com\n"},
      {"today's phone labels, label and value in cells of their own",
       "公司地址\t北京市朝阳区建国路88号SOHO现代城A座1201\n服务热线\t400-820-8820\n"
       "电子邮箱\tsales@bj-example.com.cn",
       "电话=400-820-8820\n地址=北京市朝阳区建国路88号SOHO现代城A座1201\n"
       "电子邮件=sales@bj-example.com.cn\n"},
      {"a label ending its line takes the next one (definition lists)",
       "地址\n深圳市南山区科技园南区高新南七道\n联系电话\n\n0755-86001234",
       "电话=0755-86001234\n地址=深圳市南山区科技园南区高新南七道\n"},
      {"spaced labels end the value before them; the fax after them is kept",
       "联 系 人：张三　电　话：021-58888888转8001\n传    真：021-58888889",
       "联系人=张三\n电话=021-58888888转8001\n传真=021-58888889\n"},
      {"labels in English and +86 numbers",
       "Tel: +86 571 8888 6666 Fax: +86-571-8888-6667 Email: sales@example.com "
       "Add: No. 88 Wensan Road, Hangzhou, China",
       "电话=+86 571 8888 6666\n传真=+86-571-8888-6667\n"
       "地址=No. 88 Wensan Road, Hangzhou, China\n电子邮件=sales@example.com\n"},
      {"two labels share one value", "电话/传真：0571-22334455\n邮箱：a@example.cn",
       "电话=0571-22334455\n传真=0571-22334455\n电子邮件=a@example.cn\n"},
      {"a header repeating the search words does not empty the phone",
       "软件 电话 搜索结果\n某某网络 电话：0571-88886666 | 邮箱：a@b.com",
       "电话=0571-88886666\n电子邮件=a@b.com\n"},
      {"a value failing its kind is not stored",
       "电话：请拨打我们的热线 手机：1234 邮编：浙江 网址：暂无 地址：无", "(no record)"},
      {"a landline without its area code, an extension after a dash",
       "联系电话：88886666-802 手机：139 0571 1234", "电话=88886666-802\n手机=139 0571 1234\n"},
      {"a date under a heading is no phone number",
       "联系方式\n今日糖价（2026-05-12）\n电话：0771-4891234", "电话=0771-4891234\n"},
      {"a bilingual page's own values are its Chinese ones",
       "Company: Shantou Lejia Toys Co., Ltd.\nAddress: No. 28 Xingye Road, Shantou, China\n"
       "公司名称：汕头市澄海区乐嘉玩具有限公司\n地址：广东省汕头市澄海区兴业路28号\nTel: "
       "0754-85731234",
       "公司名称=汕头市澄海区乐嘉玩具有限公司\n电话=0754-85731234\n地址="
       "广东省汕头市澄海区兴业路28号\n"},
      {"a branch keeps its company's name and its own",
       "内蒙古草原鲜乳业股份有限公司北京分公司\n联系人：白经理\n电话：010-67891234",
       "公司名称=内蒙古草原鲜乳业股份有限公司北京分公司\n联系人=白经理\n电话=010-67891234\n"},
      {"first of two numbers", "电话：0571-22334455、0571-22334466 0571-99998888",
       "电话=0571-22334455\n"},
  };
  // EXPECT rather than ASSERT, so every row is checked and each failing row is reported by name.
  for (const Case& c : cases) ExpectFields(c);
}

TEST(LabelledContactRules, FallbacksWithoutLabels) {
  const Case cases[] = {
      {"an e-mail address and a mobile anywhere; the company from its type",
       "欢迎访问宁波某某模具厂 我们的客服 13805741234 随时为您服务 sales@nbmould.example.cn",
       "公司名称=宁波某某模具厂\n手机=13805741234\n电子邮件=sales@nbmould.example.cn\n"},
      {"a mobile taken as the phone is not the mobile too; QQ and ICP numbers are none",
       "电话：13905711234 QQ：13905719999 浙ICP备13905718888号", "电话=13905711234\n"},
      {"the copyright line names the company; the web designer's line is another's",
       "© 2026 杭州某某科技有限公司 版权所有 技术支持：某某网络科技有限公司 电话：0571-99999999\n"
       "客服热线：400-888-1234",
       "公司名称=杭州某某科技有限公司\n电话=400-888-1234\n"},
      {"the page title lends its company name",
       "联系我们\n电话：0571-22334455\n地址：杭州市滨江区网商路699号",
       "公司名称=杭州某某电子商务有限公司\n电话=0571-22334455\n地址=杭州市滨江区网商路699号\n",
       "联系我们-杭州某某电子商务有限公司"},
      {"an English title", "Tel: 0571-22334455 Email: info@example.com",
       "公司名称=Hangzhou Example Trading Co., Ltd.\n电话=0571-22334455\n"
       "电子邮件=info@example.com\n",
       "Contact Us - Hangzhou Example Trading Co., Ltd."},
      {"nav words with 公司 are no name", "首页 公司简介 我们公司 电话：0571-22334455",
       "电话=0571-22334455\n"},
      {"icon rows: a number or an address alone on its line",
       "深圳市微联智能科技有限公司\n让每一台设备都连上云端\n0755-26881234\n13823456789\n"
       "深圳市南山区高新南七道20号深港产学研基地西座W302\n粤ICP备20045678号",
       "公司名称=深圳市微联智能科技有限公司\n电话=0755-26881234\n手机=13823456789\n"
       "地址=深圳市南山区高新南七道20号深港产学研基地西座W302\n"},
      {"a fax alone on its line under its label is not the phone",
       "传真\n0571-22334456\n邮箱\nfax@example.cn",
       "传真=0571-22334456\n电子邮件=fax@example.cn\n"},
  };
  for (const Case& c : cases) ExpectFields(c);
}

TEST(LabelledContactRules, OneSwitchAwayFromTheOriginalRules) {
  const std::string block =
      Gbk("地址：上海市浦东新区北张家浜路88号C座508室 邮箱：info@example.com");
  // Without a rules argument ParseContactBlock keeps the original rules: the address is cut short
  // and 邮箱 is not read as an e-mail label, so Email stays empty.
  const std::optional<ContactRecord> original = ParseContactBlock(block);
  // ASSERT so the field reads below never run on an empty optional.
  ASSERT_TRUE(original);
  EXPECT_EQ(original->Address, Gbk("上海市浦东新区北张"));  // its window of 20 bytes
  EXPECT_EQ(original->Email, "");
  // The same GBK block with only the rules switched, so any difference comes from the rules alone.
  const std::optional<ContactRecord> labelled = ParseContactBlock(block, ContactRules::Labelled);
  ASSERT_TRUE(labelled);
  EXPECT_EQ(labelled->Address, Gbk("上海市浦东新区北张家浜路88号C座508室"));
  EXPECT_EQ(labelled->Email, "info@example.com");
}

TEST(LabelledContactRules, RulesAreNamedForTheCommandLineAndTheStore) {
  // Each rule set must survive a trip through its name and back.
  for (const ContactRules rules : {ContactRules::Original, ContactRules::Labelled}) {
    EXPECT_EQ(ContactRulesNamed(ContactRulesName(rules)), rules);
  }
  // The enumerator's own spelling is not a name ContactRulesName gives, and looking it up yields
  // nullopt rather than a default rule set.
  EXPECT_EQ(ContactRulesNamed("Original"), std::nullopt);
}

TEST(LabelledContactRules, CompanyRecordsHaveANameAndAWayToReachThem) {
  ContactRecord r;
  r.Phone = "0571-22334455";
  // A phone alone does not make a company record.
  EXPECT_FALSE(IsCompanyRecord(r));
  r.Company = Gbk("某某公司");
  EXPECT_TRUE(IsCompanyRecord(r));
  // The phone stays set after the company is cleared, so this shows that an e-mail with a phone
  // counts even without a company name.
  r.Company.clear();
  r.Email = "a@example.cn";
  EXPECT_TRUE(IsCompanyRecord(r));
}

}  // namespace
}  // namespace sarvex
