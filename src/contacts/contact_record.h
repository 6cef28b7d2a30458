#pragma once
// One harvested contact: ten GBK text fields, in the column order of the contact
// list.

#include <array>
#include <string>
#include <string_view>

namespace sarvex {

struct ContactRecord {
  std::string Company;         // 公司名称
  std::string Contact;         // 联系人
  std::string Phone;           // 电话
  std::string Mobile;          // 手机
  std::string Fax;             // 传真
  std::string Address;         // 地址
  std::string Postcode;        // 邮政编码
  std::string Email;           // 电子邮件
  std::string Homepage;        // 公司主页
  std::string PersonInCharge;  // 负责人

  static constexpr int kFieldCount = 10;

  // Field i in column order (0 = Company ... 9 = PersonInCharge).
  std::string& Field(int i);
  const std::string& Field(int i) const;

  bool operator==(const ContactRecord&) const = default;
};

// Column captions in column order, as UTF-8.
inline constexpr std::array<std::string_view, ContactRecord::kFieldCount> kContactColumnCaptions = {
    "公司名称", "联系人",   "电话",     "手机",     "传真",
    "地址",     "邮政编码", "电子邮件", "公司主页", "负责人"};

// The identity of a row for duplicate removal and the filter: Company, Contact,
// Phone, Mobile, Address and Email joined without separators.
inline constexpr std::array<int, 6> kContactKeyFields = {0, 1, 2, 3, 5, 7};
std::string ContactKey(const ContactRecord& record);

// Bytes of contact data a parsed block must exceed to become a row.
inline constexpr std::size_t kMinimumContactData = 10;

// Whether the contact person, phone, mobile, address, e-mail, fax and homepage
// together hold more than kMinimumContactData bytes; the company, postcode and
// person in charge do not count.
bool HoldsEnoughContactData(const ContactRecord& record);

}  // namespace sarvex
