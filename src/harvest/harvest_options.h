#pragma once
// The harvesting switches and words of the settings page, as read when a page
// completes. Nothing of it but the contact rules is stored between runs: every
// start uses these defaults. Texts are GBK as typed (never trimmed or lower-cased).

#include <string>

#include "contacts/contact_rules.h"

namespace sarvex {

struct HarvestOptions {
  bool links = false;    // "同时提取链接"
  std::string include1;  // "含有的字串", first and second word
  std::string include2;
  std::string exclude1 = "google";  // "不含有的字串", first and second word
  std::string exclude2 = "search";
  std::string linkText;  // "文字"

  bool delimited = false;   // "同时提取中间字串"
  std::string begin = "(";  // "开始:"
  std::string end = ")";    // "结束:"

  bool doubleByte = false;  // "同时提取汉字"
  bool singleByte = false;  // "同时提取非汉字"

  bool mail = false;     // "同时提取电子邮件"
  char separator = '@';  // the first byte of the box beside it
  bool digits = false;   // "同时提取数字"
  int minDigits = 7;     // "数字长度", from (0..20)
  int maxDigits = 14;    // to (0..100), exclusive

  bool contacts = false;  // "提取联系方式..."
  // "原规则" unticked: the labelled rules. The one switch here the settings
  // store keeps.
  ContactRules contactRules = ContactRules::Labelled;
  bool saveSource = false;   // "源码"
  bool saveContent = false;  // "内容"
};

}  // namespace sarvex
