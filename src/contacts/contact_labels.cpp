/*
 * Builds the label table once: each UTF-8 row of kLabelRows becomes a ContactLabel with its GBK
 * text, whether its source is pure ASCII, and its two flag bits. The finished list is then stably
 * sorted by byte length, longest first. Callers only read it through ContactLabels, whose
 * function-local static is built on the first call and lives until the program exits.
 */
#include "contacts/contact_labels.h"

#include <algorithm>

#include "common/codepage.h"

namespace sarvex {
namespace {

// Bit values tested with & in BuildLabels; kPlain is the default of LabelRow::flags, so a row
// without a third entry has neither bit set.
enum Flags { kPlain = 0, kNeedsColon = 1, kForeign = 2 };

// One table entry before conversion: the field it introduces, the label as UTF-8 source text, and
// a combination of Flags.
struct LabelRow {
  LabelTarget target;
  const char* utf8;
  int flags = kPlain;
};

using enum LabelTarget;

// Source text in UTF-8; Latin labels are matched in any letter case.
constexpr LabelRow kLabelRows[] = {
    {Company, "公司名称"},
    {Company, "企业名称"},
    {Company, "单位名称"},
    {Company, "公司全称"},
    {Company, "商家名称"},
    {Company, "company name"},
    {Company, "company", kNeedsColon},
    {Company, "经销商", kNeedsColon},
    {Company, "供应商", kNeedsColon},

    {Contact, "联系人"},
    {Contact, "联络人"},
    {Contact, "业务联系人"},
    {Contact, "联系人员"},
    {Contact, "contact person"},
    {Contact, "contact", kNeedsColon},
    {Contact, "attn", kNeedsColon},

    {Phone, "电话"},
    {Phone, "联系电话"},
    {Phone, "办公电话"},
    {Phone, "固定电话"},
    {Phone, "公司电话"},
    {Phone, "服务热线"},
    {Phone, "客服热线"},
    {Phone, "销售热线"},
    {Phone, "全国热线"},
    {Phone, "咨询热线"},
    {Phone, "热线电话"},
    {Phone, "热线"},
    {Phone, "服务电话"},
    {Phone, "客服电话"},
    {Phone, "咨询电话"},
    {Phone, "订购电话"},
    {Phone, "销售电话"},
    {Phone, "联系方式"},
    {Phone, "联系方法"},
    {Phone, "总机"},
    {Phone, "座机"},
    {Phone, "固话"},
    {Phone, "tel"},
    {Phone, "telephone"},
    {Phone, "phone"},
    {Phone, "hotline"},

    {Mobile, "手机"},
    {Mobile, "移动电话"},
    {Mobile, "手机号码"},
    {Mobile, "联系手机"},
    {Mobile, "小灵通"},
    {Mobile, "mobile"},
    {Mobile, "cell"},
    {Mobile, "mob", kNeedsColon},

    {Fax, "传真"},
    {Fax, "传真号码"},
    {Fax, "fax"},

    {Address, "地址"},
    {Address, "通讯地址"},
    {Address, "公司地址"},
    {Address, "联系地址"},
    {Address, "办公地址"},
    {Address, "总部地址"},
    {Address, "详细地址"},
    {Address, "厂址"},
    {Address, "工厂地址"},
    {Address, "address"},
    {Address, "add", kNeedsColon},
    {Address, "addr", kNeedsColon},

    {Postcode, "邮编"},
    {Postcode, "邮政编码"},
    {Postcode, "zip"},
    {Postcode, "zip code"},
    {Postcode, "postcode"},
    {Postcode, "post code"},
    {Postcode, "postal code"},

    {Email, "电子邮件"},
    {Email, "邮件地址"},
    {Email, "邮箱"},
    {Email, "电子邮箱"},
    {Email, "企业邮箱"},
    {Email, "联系邮箱"},
    {Email, "邮件"},
    {Email, "email"},
    {Email, "e-mail"},
    {Email, "e_mail"},
    {Email, "mail", kNeedsColon},

    {Homepage, "网址"},
    {Homepage, "公司网址"},
    {Homepage, "公司主页"},
    {Homepage, "主页"},
    {Homepage, "网站"},
    {Homepage, "官网"},
    {Homepage, "官方网站"},
    {Homepage, "公司网站"},
    {Homepage, "企业网址"},
    {Homepage, "website"},
    {Homepage, "homepage"},
    {Homepage, "web", kNeedsColon},
    {Homepage, "url", kNeedsColon},

    {PersonInCharge, "负责人"},
    {PersonInCharge, "总经理"},
    {PersonInCharge, "法人代表"},
    {PersonInCharge, "法定代表人"},
    {PersonInCharge, "董事长"},
    {PersonInCharge, "老板"},

    {Other, "qq"},
    {Other, "微信"},
    {Other, "微信号"},
    {Other, "微博"},
    {Other, "msn"},
    {Other, "旺旺"},
    {Other, "营业时间"},
    {Other, "工作时间"},
    {Other, "办公时间"},
    {Other, "乘车路线"},
    {Other, "交通路线"},
    {Other, "备案号"},
    {Other, "icp"},
    {Other, "公网安备"},
    {Other, "统一社会信用代码"},
    {Other, "信用代码"},
    {Other, "税号"},
    {Other, "开户行"},
    {Other, "开户银行"},
    {Other, "银行账号"},
    {Other, "账号"},
    {Other, "在线客服"},
    {Other, "营业执照"},
    {Other, "注册资本"},
    {Other, "成立时间"},
    {Other, "经营范围"},
    {Other, "主营产品"},
    {Other, "主营"},
    {Other, "职务"},
    {Other, "部门"},
    {Other, "区号"},
    {Other, "备注"},
    {Other, "所在地区"},
    {Other, "区域", kNeedsColon},
    {Other, "whatsapp"},
    {Other, "wechat"},
    {Other, "skype"},
    {Other, "商品ID"},
    {Other, "商品编号"},
    {Other, "订单号"},
    {Other, "单号"},
    {Other, "编号"},
    {Other, "货号"},
    {Other, "型号"},
    {Other, "证券代码"},
    {Other, "版权所有"},
    {Other, "copyright"},
    {Other, "all rights reserved"},
    {Other, "技术支持", kForeign},
    {Other, "网站建设", kForeign},
    {Other, "网站制作", kForeign},
    {Other, "设计制作", kForeign},
    {Other, "友情链接", kForeign},
    {Other, "合作伙伴", kForeign},
    {Other, "powered by", kForeign},
};

// Judged on the UTF-8 source rather than on the converted text. Any byte of 0x80 or above, as in
// every Chinese label, makes it false, while spaces and hyphens keep labels such as "zip code" or
// "e-mail" Latin.
bool IsLatin(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<ContactLabel> BuildLabels() {
  std::vector<ContactLabel> labels;
  for (const LabelRow& row : kLabelRows) {
    ContactLabel label;
    label.target = row.target;
    // Each label is stored in the GBK byte form that the page text is matched in, not in the UTF-8
    // of the table.
    label.text = Gbk(row.utf8);
    label.latin = IsLatin(row.utf8);
    label.needsColon = (row.flags & kNeedsColon) != 0;
    label.foreignValue = (row.flags & kForeign) != 0;
    labels.push_back(std::move(label));
  }
  // Longest first: "联系电话" is tried before "电话" could match inside it.
  std::stable_sort(labels.begin(), labels.end(), [](const ContactLabel& a, const ContactLabel& b) {
    return a.text.size() > b.text.size();
  });
  return labels;
}

}  // namespace

const std::vector<ContactLabel>& ContactLabels() {
  // Built once, on the first call, under C++ static-local initialisation; every later call returns
  // the same vector, so references to it stay valid.
  static const std::vector<ContactLabel> labels = BuildLabels();
  return labels;
}

}  // namespace sarvex
