/*
 * Converts an engine switch's number and on/off state to and from the text kept in the settings
 * store.
 */
#include "search/engine_switches.h"

namespace sarvex {

std::string SwitchValueName(int n) { return std::to_string(n); }

std::string_view SwitchValue(bool on) { return on ? "1" : "0"; }

std::optional<bool> StoredSwitchState(std::string_view stored) {
  if (stored.empty()) return std::nullopt;
  return stored != "0";
}

}  // namespace sarvex
