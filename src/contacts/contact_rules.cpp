/*
 * Converts between ContactRules and the names stored for them; Labelled is spelled "enhanced".
 */
#include "contacts/contact_rules.h"

namespace sarvex {

std::string_view ContactRulesName(ContactRules rules) {
  return rules == ContactRules::Original ? "original" : "enhanced";
}

std::optional<ContactRules> ContactRulesNamed(std::string_view name) {
  // Exact, case-sensitive match; any other name, "labelled" included, yields no value.
  if (name == "original") return ContactRules::Original;
  if (name == "enhanced") return ContactRules::Labelled;
  return std::nullopt;
}

}  // namespace sarvex
