#include "harvest/contact_rules_setting.h"

namespace sarvex {

ContactRules ReadContactRules(const SettingsStore& settings) {
  return ContactRulesNamed(settings.ReadSetting(kContactRulesName, kContactRulesKey))
      .value_or(ContactRules::Labelled);
}

void WriteContactRules(SettingsStore& settings, ContactRules rules) {
  // A store that cannot take it says so through its failure handler; the
  // switch on the page holds the choice for this run.
  settings.WriteSetting(kContactRulesName, ContactRulesName(rules), kContactRulesKey);
}

}  // namespace sarvex
