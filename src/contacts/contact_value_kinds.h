#pragma once
// What a contact value must be to be kept: each reads the value found after a
// label and gives the part of it that is of its kind, as the page shows it, or
// nothing when no part is.

#include <optional>
#include <string>
#include <string_view>

namespace sarvex {

enum class PhoneUse {
  Any,       // landlines with or without area code and extension, 400/800, +86, mobiles
  Mobile,    // mobiles only
  Landline,  // anything but a mobile
};

// The first telephone number in the value that is valid in China, with its
// extension ("转8001", "-8001", "ext. 8001"), spaces and dashes as written.
std::optional<std::string> PhoneNumberIn(std::string_view value, PhoneUse use);

// The first e-mail address in the value.
std::optional<std::string> EmailAddressIn(std::string_view value);

// The first six-digit postcode standing on its own.
std::optional<std::string> PostcodeIn(std::string_view value);

// The first web address ("https://…", "www.…", "example.com").
std::optional<std::string> WebAddressIn(std::string_view value);

// A postal address: at least four Chinese characters, or a Latin address with
// its number; no e-mail or web address; trailing punctuation dropped.
std::optional<std::string> PostalAddressIn(std::string_view value);

// A line without a label that is a Chinese postal address all the same: three
// marks of a place ("市", "区", "路", "号", ...) and a number in it.
std::optional<std::string> UnlabelledAddressIn(std::string_view line);

// A person's name at the start of the value: two to six Chinese characters
// ("王小明", "张经理"), or at least two Latin words ("John Smith").
std::optional<std::string> PersonNameIn(std::string_view value);

// A company name given after its label: its whole name up to its type when it
// has one ("…有限公司"), else its first words.
std::optional<std::string> LabelledCompanyIn(std::string_view value);

}  // namespace sarvex
