#include "contacts/field_clipper.h"

#include <algorithm>
#include <iterator>

#include "common/event_pump.h"
#include "common/gbk_text.h"

namespace sarvex {
namespace {

// The stop words in the order they cut, as GBK bytes. "手 机" holds an ASCII space.
constexpr std::string_view kStopWords[] = {
    "\xCA\xD6\xBB\xFA",          // 手机
    "\xB5\xE7\xBB\xB0",          // 电话
    "\xC1\xAA\xCF\xB5",          // 联系
    "\xB5\xE7\xD7\xD3",          // 电子
    "\xD3\xCA\xBC\xFE",          // 邮件
    "\xB9\xAB\xCB\xBE",          // 公司
    "\xB4\xAB\xD5\xE6",          // 传真
    "\xCD\xA8\xD1\xB6",          // 通讯
    "\xD3\xCA\xB1\xE0",          // 邮编
    "\xD3\xCA\xD5\xFE",          // 邮政
    "\xD3\xCA\xCF\xE4",          // 邮箱
    "\xCD\xF8\xD6\xB7",          // 网址
    "\xB8\xBA\xD4\xF0",          // 负责
    "\xD7\xDC\xBE\xAD\xC0\xED",  // 总经理
    "\xB6\xAD\xCA\xC2\xB3\xA4",  // 董事长
    "\xC0\xCF\xB0\xE5",          // 老板
    "\xB7\xA8\xC8\xCB",          // 法人
    "QQ",
    "qq",
    "MSN",
    "email",
    "e-mail",
    "Email",
    "E-mail",
    "E_mail",
    "E-Mail",
    "COPY",
    "FAX",
    "\xB5\xD8\xC7\xF8",   // 地区
    "\xD3\xD0\xCF\xDE",   // 有限
    "\xD1\xA7\xC0\xFA",   // 学历
    "\xCA\xD6 \xBB\xFA",  // 手 机
    "\xB1\xB8\xD7\xA2",   // 备注
    "\xCB\xB5\xC3\xF7",   // 说明
    "\xB5\xD8\xD6\xB7",   // 地址
    "\xCD\xF8\xD2\xB3",   // 网页
    "\xB9\xE3\xB8\xE6",   // 广告
    "..",
    "--",
    "\xCE\xD2",          // 我
    "\xC4\xE3",          // 你
    "\xCB\xFB",          // 他
    "\xC7\xF8\xBA\xC5",  // 区号
    "\xB5\xA5\xCE\xBB",  // 单位
    "\xD6\xB0\xCE\xF1",  // 职务
    "<br",
    "\xBA\xCF\xD4\xF2",          // 合则
    "\xD2\xAA\xC7\xF3",          // 要求
    "\xD7\xA8\xD2\xB5",          // 专业
    "\xD7\xA8\xBF\xC6",          // 专科
    "\xB1\xBE\xBF\xC6",          // 本科
    "\xCD\xF8\xD5\xBE",          // 网站
    "\xB0\xAE\xB8\xDA",          // 爱岗
    "\xCA\xEC\xC1\xB7",          // 熟练
    "\xC3\xB3\xD2\xD7",          // 贸易
    "\xB4\xF3\xC8\xAB",          // 大全
    "\xD6\xC6\xD7\xF7",          // 制作
    "\xCE\xAC\xBB\xA4",          // 维护
    "\xD0\xA1\xC1\xE9\xCD\xA8",  // 小灵通
};
static_assert(std::size(kStopWords) == 59);

}  // namespace

std::string ClipFieldValue(std::string_view value) {
  std::string_view v = value;
  for (const std::string_view stopWord : kStopWords) v = CutBeforeMarkerView(v, stopWord);
  std::string clipped;
  clipped.reserve(v.size());
  std::copy_if(v.begin(), v.end(), std::back_inserter(clipped), [](char c) { return c != ','; });
  // Once per value: the cuts of one value take well under a microsecond.
  PumpEvents();
  return clipped;
}

}  // namespace sarvex
