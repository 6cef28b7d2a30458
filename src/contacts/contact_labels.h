#pragma once
// The labels today's pages put before contact values, per field, as one table:
// extend it there. Chinese labels match with any spaces between their characters
// ("电　话", "联 系 人"); Latin ones whole-word and in any letter case.

#include <string>
#include <vector>

namespace sarvex {

// The field a label introduces. Other labels introduce nothing the record keeps
// (QQ, 营业时间, 版权所有, ...) but end the value before them.
enum class LabelTarget {
  Company,
  Contact,
  Phone,
  Mobile,
  Fax,
  Address,
  Postcode,
  Email,
  Homepage,
  PersonInCharge,
  Other,
};

struct ContactLabel {
  LabelTarget target = LabelTarget::Other;
  std::string text;  // GBK; Latin labels in lower case
  bool latin = false;
  // Only before a colon: a word as common as "add" or "web" is no label without one.
  bool needsColon = false;
  // What follows is another party's (技术支持, 友情链接): its company names and
  // addresses are never taken for the page's own.
  bool foreignValue = false;
};

// Every label, longest first within each first byte, as GBK.
const std::vector<ContactLabel>& ContactLabels();

}  // namespace sarvex
