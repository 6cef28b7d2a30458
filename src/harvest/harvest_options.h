#pragma once
// The harvesting switches and words of the settings page, as read when a page
// completes. Nothing of it but the contact rules is stored between runs: every
// start uses these defaults. Texts are GBK as typed (never trimmed or lower-cased).

#include <string>

#include "contacts/contact_rules.h"

namespace sarvex {

struct HarvestOptions {
  bool links = false;               // cbUrl "同时提取链接"
  std::string include1;             // EKey  "含有的字串"
  std::string include2;             // EKey2
  std::string exclude1 = "google";  // ENoKey "不含有的字串"
  std::string exclude2 = "search";  // ENoKey2
  std::string linkText;             // suiEdit3 "文字"

  bool delimited = false;   // cbStr "同时提取中间字串"
  std::string begin = "(";  // eBegin "开始:"
  std::string end = ")";    // eEnd "结束:"

  bool doubleByte = false;  // cbHan "同时提取汉字"
  bool singleByte = false;  // cbHanFei "同时提取非汉字"

  bool mail = false;     // cbEMail "同时提取电子邮件"
  char separator = '@';  // first byte of seCh
  bool digits = false;   // cbNum "同时提取数字"
  int minDigits = 7;     // CSpinEdit1 (0..20)
  int maxDigits = 14;    // CSpinEdit2 (0..100), exclusive

  bool contacts = false;  // cbAll "提取联系方式..."
  // cbOriginalRules "原规则" unticked: the labelled rules. The one switch here
  // the settings store keeps.
  ContactRules contactRules = ContactRules::Labelled;
  bool saveSource = false;   // cbSource "源码"
  bool saveContent = false;  // cbContent "内容"
};

}  // namespace sarvex
