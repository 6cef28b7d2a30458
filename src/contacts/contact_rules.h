#pragma once
// Which rules read contact records from page text. The labelled rules are the
// default; the original rules stay one switch away for users whose lists were
// built with them.

#include <optional>
#include <string_view>

namespace sarvex {

enum class ContactRules {
  Labelled,  // "增强识别": labels of today's pages, values checked by kind
  Original,  // "原规则": fixed windows after a short list of labels
};

// "enhanced" / "original", as the command line and the settings store spell them.
std::string_view ContactRulesName(ContactRules rules);
std::optional<ContactRules> ContactRulesNamed(std::string_view name);

}  // namespace sarvex
