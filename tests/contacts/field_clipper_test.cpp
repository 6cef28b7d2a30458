#include "contacts/field_clipper.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/event_pump.h"

namespace sarvex {
namespace {

struct ClipCase {
  std::string value, expected;
};

TEST(ClipFieldValue, Examples) {
  const ClipCase cases[] = {
      {Gbk("0571-1234567 传真：0571-7654321"), "0571-1234567"},
      {Gbk("杭州某某软件有限公司"), Gbk("杭州某某软件")},  // "公司" first, then "有限"
      {Gbk("王先生"), Gbk("王先生")},
      {Gbk("其他"), Gbk("其")},
      {"1,234,567", "1234567"},
      {Gbk("电话：0571"), ""},  // starts with a stop word
      {"", ""},
      {"  abc  ", "abc"},
      {Gbk("1，2"), Gbk("1，2")},  // the full-width comma stays
      {"12Qq34", "12Qq34"},        // matching is case-sensitive
      {"12qq34", "12"},
      {"abc <br>", "abc"},
      {"a, b..c", "a b"},  // cut at ".." before the commas go
      {Gbk("王 先生 手 机"), Gbk("王 先生")},
      // "我" (CE D2) straddles the two characters 拔 (B0 CE) and 一 (D2 BB): the cut
      // falls between their bytes.
      {Gbk("拔一"), "\xB0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClipFieldValue(c.value), c.expected) << GbkToUtf8(c.value);
  }
}

// Each stop word cuts on its own, wherever it stands.
TEST(ClipFieldValue, EveryStopWordCuts) {
  const char* const stopWords[] = {
      "手机",  "电话",   "联系",  "电子",   "邮件",   "公司",   "传真", "通讯", "邮编",  "邮政",
      "邮箱",  "网址",   "负责",  "总经理", "董事长", "老板",   "法人", "QQ",   "qq",    "MSN",
      "email", "e-mail", "Email", "E-mail", "E_mail", "E-Mail", "COPY", "FAX",  "地区",  "有限",
      "学历",  "手 机",  "备注",  "说明",   "地址",   "网页",   "广告", "..",   "--",    "我",
      "你",    "他",     "区号",  "单位",   "职务",   "<br",    "合则", "要求", "专业",  "专科",
      "本科",  "网站",   "爱岗",  "熟练",   "贸易",   "大全",   "制作", "维护", "小灵通"};
  for (const char* word : stopWords) {
    EXPECT_EQ(ClipFieldValue(Gbk(std::string("8 8 ") + word + "X 9")), "8 8") << word;
  }
}

// A handler run by the pump may change the caller's value.
TEST(ClipFieldValue, PumpsEventsAfterReadingTheValue) {
  std::string value = Gbk("0571-1234567 传真：0571-7654321");
  int pumps = 0;
  ScopedEventPump pump(
      [&] {
        ++pumps;
        std::string().swap(value);
      },
      std::chrono::milliseconds(0));
  EXPECT_EQ(ClipFieldValue(value), "0571-1234567");
  EXPECT_EQ(pumps, 1);
}

}  // namespace
}  // namespace sarvex
