#include "contacts/contact_value_kinds.h"

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/codepage.h"
#include "contacts/company_name.h"
#include "contacts/contact_text.h"

namespace sarvex {
namespace {

using namespace contact_text;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr std::size_t kMostNumberDigits = 17;
constexpr std::size_t kMostExtensionDigits = 6;
constexpr std::size_t kMostAddressBytes = 200;
constexpr std::string_view kExtensionWord = "\xD7\xAA";          // 转
constexpr std::string_view kExtensionLine = "\xB7\xD6\xBB\xFA";  // 分机
constexpr std::string_view kDash = "\xA1\xAA";                   // —

struct DigitGroup {
  std::string digits;
  std::size_t end = 0;  // just after its last digit
};

// Separators between the digit groups of one number: "-", ".", spaces, brackets.
std::size_t NumberSeparatorAt(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  const char c = text[i];
  if (c == '-' || c == '.' || c == ' ' || c == '(' || c == ')') return 1;
  for (const std::string_view wide : {kWideHyphen, kWideOpen, kWideClose, kWideSpace, kDash}) {
    if (At(text, i, wide)) return wide.size();
  }
  return 0;
}

// The digit groups of the number starting at i, at most three separator bytes
// between two groups.
std::vector<DigitGroup> DigitGroupsFrom(std::string_view text, std::size_t i) {
  std::vector<DigitGroup> groups;
  std::size_t total = 0;
  while (i < text.size()) {
    DigitGroup group;
    while (i < text.size() && IsAsciiDigit(text[i])) group.digits += text[i++];
    if (group.digits.empty()) break;
    total += group.digits.size();
    if (total > kMostNumberDigits) break;
    group.end = i;
    groups.push_back(std::move(group));
    std::size_t gap = 0;
    while (std::size_t sep = NumberSeparatorAt(text, i + gap)) {
      gap += sep;
      if (gap > 3) break;
    }
    if (gap == 0 || gap > 3) break;
    i += gap;
  }
  return groups;
}

// "2026-05-12", "2026.5.12": a date, whatever number its digits would make.
bool IsDate(const std::vector<DigitGroup>& groups) {
  if (groups.size() < 3 || groups[0].digits.size() != 4) return false;
  const int year = std::stoi(groups[0].digits);
  const auto within = [](const std::string& digits, int low, int high) {
    return digits.size() <= 2 && std::stoi(digits) >= low && std::stoi(digits) <= high;
  };
  return year >= 1900 && year <= 2099 && within(groups[1].digits, 1, 12) &&
         within(groups[2].digits, 1, 31);
}

const PhoneNumberUtil& Phones() {
  static const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  return util;
}

bool Accepted(const PhoneNumber& number, PhoneUse use) {
  // A number of China's plan is valid exactly when it has a type.
  const auto type = Phones().GetNumberType(number);
  if (type == PhoneNumberUtil::UNKNOWN) return false;
  const bool mobile = type == PhoneNumberUtil::MOBILE;
  switch (use) {
    case PhoneUse::Any:
      return true;
    case PhoneUse::Mobile:
      return mobile || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
    case PhoneUse::Landline:
      return !mobile;
  }
  return false;
}

// The national number of a Chinese number written as digits ("+86…", "0086…",
// "0571…" with the trunk prefix, "139…", "400…"); none for another country's.
std::optional<std::uint64_t> ChineseNationalNumber(std::string_view number) {
  if (number.starts_with("+86")) {
    number.remove_prefix(3);
  } else if (number.starts_with("0086")) {
    number.remove_prefix(4);
  } else if (number.starts_with("+") || number.starts_with("00")) {
    return std::nullopt;
  } else if (number.starts_with("0")) {
    number.remove_prefix(1);
  }
  std::uint64_t national = 0;
  for (const char c : number) national = national * 10 + static_cast<std::uint64_t>(c - '0');
  return national;
}

bool JudgedValidInChina(const std::string& number, PhoneUse use) {
  // Chinese numbers are split by hand into country code and national number:
  // the library's parser spends most of its time on regular expressions that
  // would find the same. Other countries' numbers go through it.
  PhoneNumber parsed;
  if (const std::optional<std::uint64_t> national = ChineseNationalNumber(number)) {
    parsed.set_country_code(86);
    parsed.set_national_number(*national);
    return Accepted(parsed, use);
  }
  return Phones().Parse(number, "CN", &parsed) == PhoneNumberUtil::NO_PARSING_ERROR &&
         Accepted(parsed, use);
}

// Judging a number takes the library's regular expressions a few microseconds;
// a page repeats its numbers, so each thread keeps the verdicts it reached.
bool IsValidInChina(const std::string& number, PhoneUse use) {
  constexpr std::size_t kMostVerdicts = 4096;
  thread_local std::unordered_map<std::string, bool> verdicts;
  std::string key = number;
  key += static_cast<char>('0' + static_cast<int>(use));
  if (const auto known = verdicts.find(key); known != verdicts.end()) return known->second;
  if (verdicts.size() >= kMostVerdicts) verdicts.clear();
  const bool valid = JudgedValidInChina(number, use);
  verdicts.emplace(std::move(key), valid);
  return valid;
}

// Digits as written, judged in the forms Chinese numbers take: with "+", with
// the international prefix "00", with the trunk "0" and an area code, as a
// mobile, a 400/800 service number, with the country code but no "+", or as a
// local number without its area code (judged with an area of seven and one of
// eight digits). Other digits are no number and never reach the library.
bool IsPhoneNumber(const std::string& digits, bool plus, PhoneUse use) {
  const std::size_t n = digits.size();
  if (n < 7 || n > kMostNumberDigits) return false;
  if (plus) return n >= 9 && IsValidInChina("+" + digits, use);
  if (digits.starts_with("00")) return n >= 11 && IsValidInChina(digits, use);
  if (digits.front() == '0') return n >= 10 && n <= 12 && IsValidInChina(digits, use);
  if (digits.front() == '1') return n == 11 && IsValidInChina(digits, use);
  if (digits.starts_with("86") && n >= 12 && n <= 13) return IsValidInChina("+" + digits, use);
  if ((digits.starts_with("400") || digits.starts_with("800")) && n == 10) {
    return IsValidInChina(digits, use);
  }
  if (use == PhoneUse::Mobile) return false;
  if (n == 7) return IsValidInChina("0691" + digits, use);
  return n == 8 && IsValidInChina("021" + digits, use);
}

// The end of an extension written after a number that ends at i, or i.
std::size_t ExtensionEnd(std::string_view text, std::size_t i) {
  std::size_t j = i;
  while (std::size_t space = SpaceAt(text, j)) j += space;
  std::size_t marker = 0;
  const bool dash = j == i && At(text, j, "-");  // "-8001" only right after the number
  if (At(text, j, kExtensionWord))
    marker = kExtensionWord.size();
  else if (At(text, j, kExtensionLine))
    marker = kExtensionLine.size();
  else if (dash)
    marker = 1;
  else if (At(text, j, "ext") || At(text, j, "Ext") || At(text, j, "EXT"))
    marker = 3;
  else if (At(text, j, "x") || At(text, j, "X"))
    marker = 1;
  if (marker == 0) return i;
  j += marker;
  while (j < text.size() && (text[j] == '.' || text[j] == ':' || SpaceAt(text, j))) {
    j += text[j] == ' ' || text[j] == '.' || text[j] == ':' ? 1 : 2;
  }
  const std::size_t digits = j;
  while (j < text.size() && IsAsciiDigit(text[j]) && j - digits <= kMostExtensionDigits) ++j;
  const std::size_t count = j - digits;
  if (count == 0 || count > kMostExtensionDigits) return i;
  // Digits going on after a separator are the next number, not an extension.
  if (j < text.size() && (IsAsciiDigit(text[j]) || NumberSeparatorAt(text, j) == 1) &&
      j + 1 < text.size() && IsAsciiDigit(text[j + 1])) {
    return i;
  }
  return j;
}

bool StartsNumberAt(std::string_view text, std::size_t i) {
  if (IsAsciiDigit(text[i])) return true;
  const std::size_t open = text[i] == '+' || text[i] == '(' ? 1 : At(text, i, kWideOpen) ? 2 : 0;
  return open > 0 && i + open < text.size() && IsAsciiDigit(text[i + open]);
}

std::string_view TrimmedPunctuation(std::string_view text) {
  for (;;) {
    text = TrimSpaces(text);
    if (!text.empty() && (text.back() == ',' || text.back() == '.' || text.back() == ';')) {
      text.remove_suffix(1);
      continue;
    }
    bool cut = false;
    for (const std::string_view wide : {kWideComma, kFullStop, kWideSemicolon, kIdeoComma}) {
      // A wide mark at the end starts a character only if the walk lands on it.
      if (text.size() >= 2 && text.ends_with(wide)) {
        std::size_t i = 0;
        while (i + 2 < text.size()) i += CharLengthAt(text, i);
        if (i == text.size() - 2) {
          text.remove_suffix(2);
          cut = true;
        }
      }
    }
    if (!cut) return text;
  }
}

bool IsLocalPartChar(char c) {
  return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '.' || c == '-'; }

// A host name of at least two labels ending in a Latin top-level name.
bool IsHostName(std::string_view host) {
  const std::size_t dot = host.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || host.find("..") != std::string_view::npos) {
    return false;
  }
  const std::string_view top = host.substr(dot + 1);
  if (top.size() < 2) return false;
  for (const char c : top) {
    if (!IsAsciiLetter(c)) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

std::size_t CountHanzi(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (IsHanziAt(text, i)) ++count;
  }
  return count;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> PhoneNumberIn(std::string_view value, PhoneUse use) {
  for (std::size_t i = 0; i < value.size(); i += CharLengthAt(value, i)) {
    if (!StartsNumberAt(value, i)) continue;
    if (i > 0 && IsAsciiDigit(value[i - 1])) continue;  // inside a longer run
    const bool plus = value[i] == '+';
    std::size_t digitsFrom = i;
    while (!IsAsciiDigit(value[digitsFrom])) ++digitsFrom;
    const std::vector<DigitGroup> groups = DigitGroupsFrom(value, digitsFrom);
    // The longest run of groups that is a number: "0571 2233 4455 13905711234"
    // holds two.
    if (IsDate(groups)) {
      i = groups.back().end - 1;
      continue;
    }
    std::string digits;
    for (const DigitGroup& g : groups) digits += g.digits;
    for (std::size_t k = groups.size(); k > 0; --k) {
      if (IsPhoneNumber(digits, plus, use)) {
        const std::size_t end =
            use == PhoneUse::Any ? ExtensionEnd(value, groups[k - 1].end) : groups[k - 1].end;
        return std::string(value.substr(i, end - i));
      }
      digits.resize(digits.size() - groups[k - 1].digits.size());
    }
    // Not a number: go on after its digits.
    if (!groups.empty()) i = groups.back().end - 1;
  }
  return std::nullopt;
}

std::optional<std::string> EmailAddressIn(std::string_view value) {
  std::size_t localBegin = 0;
  bool inLocal = false;
  for (std::size_t i = 0; i < value.size(); i += CharLengthAt(value, i)) {
    const bool single = !IsDoubleByteAt(value, i);
    if (single && value[i] == '@' && inLocal) {
      std::size_t end = i + 1;
      while (end < value.size() && IsHostChar(value[end])) ++end;
      std::string_view host = value.substr(i + 1, end - i - 1);
      while (!host.empty() && (host.back() == '.' || host.back() == '-')) host.remove_suffix(1);
      std::string_view local = value.substr(localBegin, i - localBegin);
      while (!local.empty() && (local.front() == '.' || local.front() == '-'))
        local.remove_prefix(1);
      if (!local.empty() && IsHostName(host)) {
        return std::string(local) + "@" + std::string(host);
      }
    }
    if (single && IsLocalPartChar(value[i])) {
      if (!inLocal) localBegin = i;
      inLocal = true;
    } else {
      inLocal = false;
    }
  }
  return std::nullopt;
}

std::optional<std::string> PostcodeIn(std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    if (!IsAsciiDigit(value[i]) || IsDoubleByteAt(value, i)) {
      i += CharLengthAt(value, i);
      continue;
    }
    std::size_t end = i;
    while (end < value.size() && IsAsciiDigit(value[end])) ++end;
    if (end - i == 6 && value[i] <= '8') return std::string(value.substr(i, 6));
    i = end;
  }
  return std::nullopt;
}

std::optional<std::string> WebAddressIn(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); i += CharLengthAt(value, i)) {
    if (IsDoubleByteAt(value, i) || !IsAsciiAlnum(value[i])) continue;
    if (i > 0 && !IsDoubleByteAt(value, i - 1) && IsHostChar(value[i - 1])) continue;
    std::size_t end = i;
    while (end < value.size() && static_cast<unsigned char>(value[end]) > 0x20 &&
           static_cast<unsigned char>(value[end]) < 0x80 && value[end] != '|' &&
           value[end] != ',' && value[end] != ';' && value[end] != '"' && value[end] != '\'') {
      ++end;
    }
    std::string_view token = value.substr(i, end - i);
    while (!token.empty() && (token.back() == '.' || token.back() == ')')) token.remove_suffix(1);
    if (Contains(token, "@")) {
      i = end - 1;
      continue;
    }
    std::string_view host = token;
    if (const std::size_t scheme = host.find("://"); scheme != std::string_view::npos) {
      const std::string_view name = host.substr(0, scheme);
      if (name != "http" && name != "https" && name != "HTTP" && name != "HTTPS") {
        i = end - 1;
        continue;
      }
      host.remove_prefix(scheme + 3);
    }
    host = host.substr(0, host.find_first_of("/?#:"));
    if (IsHostName(host)) return std::string(token);
    i = end > i ? end - 1 : i;
  }
  return std::nullopt;
}

std::optional<std::string> PostalAddressIn(std::string_view value) {
  std::string_view text = TrimSpaces(value);
  if (text.size() > kMostAddressBytes) {
    std::size_t cut = 0;
    while (cut + CharLengthAt(text, cut) <= kMostAddressBytes) cut += CharLengthAt(text, cut);
    text = text.substr(0, cut);
  }
  text = TrimmedPunctuation(text);
  if (Contains(text, "@") || Contains(text, "http") || Contains(text, "www.")) return std::nullopt;
  if (CountHanzi(text) >= 4) return std::string(text);
  std::size_t letters = 0;
  bool digit = false;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
    if (IsDoubleByteAt(text, i)) continue;
    letters += IsAsciiLetter(text[i]) ? 1 : 0;
    digit = digit || IsAsciiDigit(text[i]);
  }
  // A Latin address has its number, or its parts: "Park, Yangzhou, Jiangsu, China".
  const bool parts = std::count(text.begin(), text.end(), ',') >= 2;
  if (CountHanzi(text) == 0 && letters >= 6 && (digit || parts) && text.size() >= 10) {
    return std::string(text);
  }
  return std::nullopt;
}

std::optional<std::string> UnlabelledAddressIn(std::string_view line) {
  static const std::vector<std::string> marks = [] {
    std::vector<std::string> gbk;
    for (const char* mark : {"省", "市", "区", "县", "镇", "乡", "村", "路", "街", "道", "巷", "号",
                             "楼", "室", "座", "园", "大厦"}) {
      gbk.push_back(Utf8ToGbk(mark));
    }
    return gbk;
  }();
  const std::string_view text = TrimSpaces(line);
  if (text.size() > 120 || Contains(text, ":") || Contains(text, kWideColon)) return std::nullopt;
  std::size_t found = 0;
  for (const std::string& mark : marks) found += Contains(text, mark) ? 1 : 0;
  const bool number = text.find_first_of("0123456789") != std::string_view::npos;
  if (found < 3 || !number) return std::nullopt;
  return PostalAddressIn(text);
}

std::optional<std::string> PersonNameIn(std::string_view value) {
  const std::string_view text = TrimSpaces(value);
  if (text.empty()) return std::nullopt;
  std::size_t end = 0;
  if (IsHanziAt(text, 0)) {
    while (end < text.size() && IsHanziAt(text, end)) end += 2;
    const std::size_t chars = end / 2;
    if (chars < 2 || chars > 6) return std::nullopt;
    return std::string(text.substr(0, end));
  }
  if (!IsAsciiLetter(text[0])) return std::nullopt;
  std::size_t letters = 0;
  while (end < text.size()) {
    const char c = text[end];
    if (IsAsciiLetter(c)) {
      ++letters;
    } else if (c == ' ') {
      // One space joins the words of a name; more end it.
      if (end + 1 >= text.size() || !IsAsciiLetter(text[end + 1])) break;
    } else if (c != '.' && c != '\'') {
      break;
    }
    ++end;
  }
  if (letters < 2 || end > 40) return std::nullopt;
  if (end < text.size() && IsAsciiDigit(text[end])) return std::nullopt;
  // Given and family name: one Latin word is a heading or a menu, not a name.
  const std::string_view name = TrimSpaces(text.substr(0, end));
  if (name.find(' ') == std::string_view::npos) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> LabelledCompanyIn(std::string_view value) {
  const std::string_view text = TrimSpaces(value);
  if (std::optional<FoundText> named = CompanyNameIn(text)) return std::move(named->text);
  // No company type: the name up to its first space or mark.
  std::size_t end = 0;
  while (end < text.size() && (IsHanziAt(text, end) || IsAsciiAlnum(text[end]) ||
                               At(text, end, kWideOpen) || At(text, end, kWideClose))) {
    end += CharLengthAt(text, end);
  }
  const std::string_view name = text.substr(0, end);
  if (CountHanzi(name) >= 4 || (CountHanzi(name) == 0 && name.size() >= 4)) {
    return std::string(name);
  }
  return std::nullopt;
}

}  // namespace sarvex
