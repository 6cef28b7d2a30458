/*
 * Reads one result block into a ContactRecord under one of two rule sets, chosen in
 * ParseContactBlock. The original path copies the block and pulls a raw value for each field from
 * the text after fixed GBK labels (before a company type for the company). Each raw value then
 * goes through a cleaner for its field that clips it, filters its characters, and clears it when
 * too short or malformed. The record is kept only when HoldsEnoughContactData accepts it.
 * ParseListingBlock instead cuts four fields out of one listing's markup by their surrounding tags
 * and checks only phone plus address length.
 */
#include "contacts/contact_parser.h"

#include <span>
#include <string>

#include "common/gbk_text.h"
#include "contacts/contact_text.h"
#include "contacts/field_clipper.h"
#include "contacts/label_scanner.h"
#include "contacts/labelled_contact_parser.h"

namespace sarvex {
namespace {

// Labels as GBK bytes; "　" in a comment is the full-width space A1A1.
constexpr std::string_view kContactLabels[] = {
    "\xC1\xAA \xCF\xB5 \xC8\xCB",                // 联 系 人
    "\xC1\xAA\xA1\xA1\xCF\xB5\xA1\xA1\xC8\xCB",  // 联　系　人
    "\xC1\xAA\xCF\xB5\xC8\xCB",                  // 联系人
};
constexpr std::string_view kPhoneLabels[] = {
    "\xB5\xE7\xA1\xA1\xA1\xA1\xBB\xB0",  // 电　　话
    "\xB5\xE7\xA1\xA1\xBB\xB0",          // 电　话
    "\xB5\xE7\xBB\xB0",                  // 电话
    "\xB5\xE7    \xBB\xB0",              // 电    话
    "\xB5\xE7  \xBB\xB0",                // 电  话
};
// Fallback arrays are tried only after every label of the matching list has yielded nothing; see
// FillFromFallbacks.
constexpr std::string_view kPhoneFallbacks[] = {"TEL"};
constexpr std::string_view kMobileLabels[] = {
    "\xCA\xD6\xA1\xA1\xA1\xA1\xBB\xFA",  // 手　　机
    "\xCA\xD6\xA1\xA1\xBB\xFA",          // 手　机
    "\xCA\xD6\xBB\xFA",                  // 手机
    "\xD0\xA1\xC1\xE9\xCD\xA8",          // 小灵通
    "\xCA\xD6    \xBB\xFA",              // 手    机
    "\xCA\xD6  \xBB\xFA",                // 手  机
};
constexpr std::string_view kMobileFallbacks[] = {"Mobile"};
constexpr std::string_view kFaxLabels[] = {
    "\xB4\xAB\xA1\xA1\xA1\xA1\xD5\xE6",  // 传　　真
    "\xB4\xAB\xD5\xE6",                  // 传真
    "\xB4\xAB    \xD5\xE6",              // 传    真
    "\xB4\xAB  \xD5\xE6",                // 传  真
};
constexpr std::string_view kFaxFallbacks[] = {"FAX", "fax"};
constexpr std::string_view kAddressLabels[] = {
    "\xB5\xD8\xD6\xB7",                  // 地址
    "\xCD\xA8\xD1\xB6\xB5\xD8\xD6\xB7",  // 通讯地址
    "\xB5\xD8\xA1\xA1\xD6\xB7",          // 地　址
    "\xB5\xD8\xA1\xA1\xA1\xA1\xD6\xB7",  // 地　　址
    "\xB5\xD8  \xD6\xB7",                // 地  址
    "\xB5\xD8    \xD6\xB7",              // 地    址
};
constexpr std::string_view kPostcodeLabels[] = {
    "\xD3\xCA\xB1\xE0",                  // 邮编
    "\xD3\xCA\xD5\xFE\xB1\xE0\xC2\xEB",  // 邮政编码
};
constexpr std::string_view kPostcodeFallbacks[] = {"Post"};
constexpr std::string_view kHomepageLabels[] = {
    "\xB9\xAB\xCB\xBE\xCD\xF8\xD6\xB7",  // 公司网址
    "\xB9\xAB\xCB\xBE\xD6\xF7\xD2\xB3",  // 公司主页
    "\xCD\xF8\xD6\xB7",                  // 网址
    "\xCD\xF8\xD5\xBE",                  // 网站
    "\xCD\xF8\xA1\xA1\xD6\xB7",          // 网　址
    "\xCD\xF8\xA1\xA1\xA1\xA1\xD6\xB7",  // 网　　址
    "\xCD\xF8 \xD6\xB7",                 // 网 址
    "\xCD\xF8  \xD6\xB7",                // 网  址
    "\xCD\xF8    \xD6\xB7",              // 网    址
    "\xD6\xF7\xD2\xB3",                  // 主页
    "\xD6\xF7\xA1\xA1\xD2\xB3",          // 主　页
    "\xD6\xF7\xA1\xA1\xA1\xA1\xD2\xB3",  // 主　　页
    "\xD6\xF7 \xD2\xB3",                 // 主 页
    "\xD6\xF7  \xD2\xB3",                // 主  页
    "\xD6\xF7    \xD2\xB3",              // 主    页
};
constexpr std::string_view kPersonInChargeLabels[] = {
    "\xC0\xCF\xB0\xE5",                  // 老板
    "\xB8\xBA\xD4\xF0\xC8\xCB",          // 负责人
    "\xD7\xDC\xBE\xAD\xC0\xED",          // 总经理
    "\xB7\xA8\xC8\xCB\xB4\xFA\xB1\xED",  // 法人代表
    "\xB6\xAD\xCA\xC2\xB3\xA4",          // 董事长
};
constexpr std::string_view kCompanyNameLabel = "\xB9\xAB\xCB\xBE\xC3\xFB\xB3\xC6";  // 公司名称
// Company types: the name stands before them on their line.
constexpr std::string_view kCompanyTypeLabels[] = {
    "\xD3\xD0\xCF\xDE\xD4\xF0\xC8\xCE\xB9\xAB\xCB\xBE",  // 有限责任公司
    "\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE",                  // 有限公司
    "\xD0\xC5\xCF\xA2\xD6\xD0\xD0\xC4",                  // 信息中心
    "\xC8\xCB\xC3\xF1\xD5\xFE\xB8\xAE",                  // 人民政府
};
constexpr std::string_view kEmailLabel = "\xB5\xE7\xD7\xD3\xD3\xCA\xBC\xFE";        // 电子邮件
constexpr std::string_view kMailAddressLabel = "\xD3\xCA\xBC\xFE\xB5\xD8\xD6\xB7";  // 邮件地址
// Tried only when the two Chinese labels give a value without '@'; see EmailAddress.
constexpr std::string_view kEmailFallbacks[] = {"email", "e-mail"};

// Listing markup of the result list read by ParseListingBlock.
constexpr std::string_view kListingCompany = "<FONT class=style11>";
constexpr std::string_view kListingAddress = "<FONT class=f14>";
constexpr std::string_view kListingLineEnd = "<BR>";
constexpr std::string_view kListingPhone = "\xB5\xE7\xBB\xB0:";       // 电话:
// The phone value ends at the postcode word without its colon, which is also where the postcode's
// own start marker, with its colon, begins.
constexpr std::string_view kListingPostcodeEnd = "\xD3\xCA\xB1\xE0";  // 邮编
constexpr std::string_view kListingPostcode = "\xD3\xCA\xB1\xE0:";    // 邮编:
constexpr std::string_view kListingFontEnd = "</FONT>";

// Blocks shorter than this many bytes are rejected before any label is searched, so a 9-byte block
// yields no record.
constexpr std::size_t kMinimumBlock = 10;

// The value of the last label that yields one.
std::string LastLabelValue(std::string_view block, std::span<const std::string_view> labels,
                           int window) {
  std::string value;
  // Every label is tried, and a later non-empty result overwrites an earlier one, so array order
  // sets priority. If both the plain form and a spaced form of a label yield text, whichever is
  // listed later wins; the result is empty when none yields anything.
  for (const std::string_view label : labels) {
    std::string v = ValueAfterLabel(block, label, window);
    if (!v.empty()) value = std::move(v);
  }
  return value;
}

// The value of the first fallback label that yields one, tried only when value is empty.
void FillFromFallbacks(std::string& value, std::string_view block,
                       std::span<const std::string_view> fallbacks, int window) {
  for (const std::string_view label : fallbacks) {
    // The emptiness test comes before each attempt, so a value already found by the main labels is
    // never replaced, and the first fallback that yields text stops the loop. With kFaxFallbacks,
    // "FAX" is tried before "fax".
    if (!value.empty()) return;
    value = ValueAfterLabel(block, label, window);
  }
}

bool Contains(std::string_view text, std::string_view pattern) {
  return FindBytes(text, pattern) != std::string_view::npos;
}

// Clipped, reduced to characters of one width, and emptied when too short.
std::string Cleaned(std::string_view value, int width, std::size_t minimumLength) {
  // The steps run in this order: clip, keep characters of the given width (2 for names, 1 for
  // numbers), then measure in bytes. A mobile value needs 11 bytes, so an 11-digit number passes
  // and a 10-digit one is cleared.
  std::string v = KeepCharsOfWidth(ClipFieldValue(value), width);
  if (v.size() < minimumLength) v.clear();
  return v;
}

std::string CompanyName(std::string_view block) {
  std::string company;
  const std::string named = ValueAfterLabel(block, kCompanyNameLabel, 20);
  // An explicit name label wins over any company type; only the first word of its value is kept.
  if (!named.empty()) company = FirstWord(named);
  // Types are tried in table order until one yields text. The text before that type then loses its
  // first word through AfterFirstWord.
  for (const std::string_view type : kCompanyTypeLabels) {
    if (!company.empty()) break;
    const std::string before = ValueBeforeLabel(block, type, 20);
    if (!before.empty()) company = AfterFirstWord(before);
  }
  return company;
}

std::string EmailAddress(std::string_view block) {
  std::string email = ValueAfterLabel(block, kEmailLabel, 100);
  // The second Chinese label is read only when the first yields nothing.
  if (email.empty()) email = ValueAfterLabel(block, kMailAddressLabel, 100);
  // A value without '@', including an empty one, lets the Latin fallbacks replace it. Here the
  // last fallback with text wins and can overwrite a non-empty value.
  if (!Contains(email, "@")) {
    for (const std::string_view label : kEmailFallbacks) {
      std::string v = ValueAfterLabel(block, label, 100);
      if (!v.empty()) email = std::move(v);
    }
  }
  if (email.size() > 4 && email.back() == '.') email.pop_back();
  return email;
}

std::string CleanedAddress(std::string_view value) {
  std::string v = ClipFieldValue(value);
  // Addresses under 8 bytes (four double-byte characters) or containing "http" are discarded; no
  // character-width filter is applied here.
  if (v.size() < 8 || Contains(v, "http")) v.clear();
  return v;
}

std::string CleanedEmail(std::string_view value) {
  std::string v = KeepCharsOfWidth(ClipFieldValue(value), 1);
  const std::size_t at = v.find('@');
  // Requires an '@' that is not the first byte: "@x.com" and "abc" are cleared, while "a@x" is
  // kept.
  if (at == std::string::npos || at == 0) v.clear();
  return v;
}

std::string CleanedHomepage(std::string_view value) {
  std::string v = KeepCharsOfWidth(FirstWord(ClipFieldValue(value)), 1);
  const bool http = Contains(v, "http");
  if (v.size() < 5 || (http && v.size() < 8) ||
      (!http && !Contains(v, "www") && !Contains(v, "."))) {
    v.clear();
  }
  return v;
}

// The value of a listing cell without its leading label ("地址：") and spaces.
std::string WithoutLabel(std::string_view cell) {
  std::string_view value = contact_text::TrimSpaces(cell);
  const std::vector<LabelHit> hits = FindLabels(value);
  // A label counts only when its hit starts at byte 0 of the trimmed cell; the text up to its
  // valueBegin is dropped, and the rest is trimmed again to remove the spaces between label and
  // value.
  if (!hits.empty() && hits.front().begin == 0) value.remove_prefix(hits.front().valueBegin);
  return std::string(contact_text::TrimSpaces(value));
}

std::optional<ContactRecord> ParseOriginalContactBlock(std::string_view blockText) {
  if (blockText.size() < kMinimumBlock) return std::nullopt;
  // A copy: the text routines pump events, which may change the caller's page text.
  const std::string block(blockText);

  ContactRecord raw;
  // Each field gets its own window for ValueAfterLabel: 50 for phones, 100 for the homepage and
  // e-mail, 20 for the rest.
  raw.Contact = LastLabelValue(block, kContactLabels, 20);
  raw.Phone = LastLabelValue(block, kPhoneLabels, 50);
  FillFromFallbacks(raw.Phone, block, kPhoneFallbacks, 50);
  // Strips every ASCII colon from the phone text, wherever it stands, not only a leading one.
  std::erase(raw.Phone, ':');
  raw.Mobile = LastLabelValue(block, kMobileLabels, 20);
  FillFromFallbacks(raw.Mobile, block, kMobileFallbacks, 20);
  raw.Fax = LastLabelValue(block, kFaxLabels, 20);
  FillFromFallbacks(raw.Fax, block, kFaxFallbacks, 20);
  raw.Address = LastLabelValue(block, kAddressLabels, 20);
  raw.Postcode = LastLabelValue(block, kPostcodeLabels, 20);
  FillFromFallbacks(raw.Postcode, block, kPostcodeFallbacks, 20);
  raw.Homepage = LastLabelValue(block, kHomepageLabels, 100);
  raw.PersonInCharge = LastLabelValue(block, kPersonInChargeLabels, 20);
  raw.Company = CompanyName(block);
  raw.Email = EmailAddress(block);

  ContactRecord r;
  // Minimum byte lengths differ per field. A contact needs 5 bytes, so a value of 4 bytes, such as
  // two double-byte characters, is cleared.
  r.Company = Cleaned(raw.Company, 2, 4);
  r.Contact = Cleaned(raw.Contact, 2, 5);
  r.Phone = Cleaned(raw.Phone, 1, 5);
  r.Mobile = Cleaned(raw.Mobile, 1, 11);
  r.Fax = Cleaned(raw.Fax, 1, 5);
  r.Address = CleanedAddress(raw.Address);
  r.Postcode = Cleaned(raw.Postcode, 1, 5);
  r.Email = CleanedEmail(raw.Email);
  r.Homepage = CleanedHomepage(raw.Homepage);
  r.PersonInCharge = Cleaned(raw.PersonInCharge, 2, 4);

  // Company, postcode and person in charge do not count toward this threshold, so a block that
  // yields only a company name gives no record.
  if (!HoldsEnoughContactData(r)) return std::nullopt;
  return r;
}

}  // namespace

std::optional<ContactRecord> ParseContactBlock(std::string_view block, ContactRules rules,
                                               std::string_view pageTitle) {
  // Only the labelled rules use pageTitle; the original path ignores it.
  if (rules == ContactRules::Labelled) return ParseLabelledContactBlock(block, pageTitle);
  return ParseOriginalContactBlock(block);
}

std::optional<ContactRecord> ParseListingBlock(std::string_view blockSource, ContactRules rules) {
  // Works on a private copy, as the original path does.
  const std::string block(blockSource);
  ContactRecord r;
  // Each field is the text between a start marker and an end marker. The company ends where the
  // address marker begins.
  r.Company = TaggedValue(block, kListingCompany, kListingAddress);
  r.Address = TaggedValue(block, kListingAddress, kListingLineEnd);
  r.Phone = TaggedValue(block, kListingPhone, kListingPostcodeEnd);
  r.Postcode = TaggedValue(block, kListingPostcode, kListingFontEnd);
  // Under the original rules the four values are returned exactly as cut, spaces and labels
  // included. The other six fields stay empty under either rule set.
  if (rules == ContactRules::Labelled) {
    r.Company = std::string(contact_text::TrimSpaces(r.Company));
    r.Address = WithoutLabel(r.Address);
    r.Phone = std::string(contact_text::TrimSpaces(r.Phone));
    r.Postcode = std::string(contact_text::TrimSpaces(r.Postcode));
  }
  // Only phone and address count here: 10 bytes together give no record, 11 give one.
  if (r.Phone.size() + r.Address.size() <= kMinimumContactData) return std::nullopt;
  return r;
}

}  // namespace sarvex
