#pragma once
// The contact rules are the one harvesting switch kept between runs: a user who
// chose the original rules for lists built with them keeps them.

#include <string_view>

#include "common/settings_store.h"
#include "contacts/contact_rules.h"

namespace sarvex {

inline constexpr std::string_view kContactRulesKey = "\\SOFTWARE\\Tolm\\Main";
inline constexpr std::string_view kContactRulesName = "ContactRules";

// The stored rules; the labelled rules when none or an unknown value is stored.
ContactRules ReadContactRules(const SettingsStore& settings);
void WriteContactRules(SettingsStore& settings, ContactRules rules);

}  // namespace sarvex
