// Directory pages without a known layout: which group of repeated parts gives
// one row per company, and when the page stays one company's page.
#include "harvest/repeated_contacts.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

using Parts = std::vector<std::pair<int, const char*>>;  // group, UTF-8 text

PageSnapshot PageOf(const Parts& parts) {
  PageSnapshot page;
  for (const auto& [group, text] : parts) page.repeatedParts.push_back({group, Gbk(text)});
  return page;
}

std::vector<std::string> Companies(const std::vector<ContactRecord>& records) {
  std::vector<std::string> names;
  for (const ContactRecord& r : records) names.push_back(GbkToUtf8(r.Company) + "|" + r.Phone);
  return names;
}

TEST(RepeatedCompanyRecords, TheGroupListingMostCompaniesGivesOneRowEach) {
  const Parts parts = {
      {0, "首页"},
      {0, "电话：0571-11112222"},  // a menu and a top bar: no companies
      {1, "杭州某某机械有限公司\n电话：0571-22334455\n地址：杭州市余杭区某某路1号"},
      {1, "宁波某某模具厂 联系人：李四 电话：0574-33334444"},
      {1, "广告位招租 12345"},
      {1, "温州某某鞋业有限公司\n0577-88990011\nsales@wz.example.cn"},
      {2, "电话：0571-22334455"},
      {2, "地址：杭州市余杭区某某路1号"},  // one company's rows
  };
  EXPECT_EQ(Companies(RepeatedCompanyRecords(PageOf(parts))),
            (std::vector<std::string>{"杭州某某机械有限公司|0571-22334455",
                                      "宁波某某模具厂|0574-33334444",
                                      "温州某某鞋业有限公司|0577-88990011"}));
}

TEST(RepeatedCompanyRecords, TableRowsAreReadUnderTheirHeaderRow) {
  const Parts parts = {
      {0, "企业名称\t联系人\t电话\t地址"},
      {0, "东莞市某某模具有限公司\t陈志强\t0769-85321234\t东莞市长安镇某某路32号"},
      {0, "东莞市某某精密模具厂\t王丽\t13728391234\t东莞市虎门镇某某工业区"},
  };
  const std::vector<ContactRecord> records = RepeatedCompanyRecords(PageOf(parts));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(GbkToUtf8(records[0].Contact), "陈志强");
  EXPECT_EQ(GbkToUtf8(records[0].Address), "东莞市长安镇某某路32号");
  EXPECT_EQ(GbkToUtf8(records[1].Company), "东莞市某某精密模具厂");
  EXPECT_EQ(records[1].Phone, "13728391234");  // under the phone column it stays the phone
}

TEST(RepeatedCompanyRecords, OneCompanyNamedTwiceIsNoDirectory) {
  const Parts cases[] = {
      {{0, "杭州某某科技有限公司 电话：0571-22334455 地址：杭州市某某路8号"},
       {0, "© 2026 杭州某某科技有限公司 电话：0571-22334455"}},
      {{0, "杭州某某科技有限公司 电话：0571-22334455"}},
      {},
  };
  for (const Parts& parts : cases) EXPECT_TRUE(RepeatedCompanyRecords(PageOf(parts)).empty());
}

}  // namespace
}  // namespace sarvex
