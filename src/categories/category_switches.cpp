/*
 * Maps site numbers to stored value names and stored values to on/off states.
 */
#include "categories/category_switches.h"

namespace sarvex {

std::string SiteSwitchValueName(int n) { return std::to_string(n); }

bool SiteSwitchOn(std::string_view storedValue) { return storedValue != "0"; }

std::string_view SiteSwitchValue(bool on) { return on ? "1" : "0"; }

bool SiteTakesPart(std::string_view storedValue, bool allSites, bool searchOnShow) {
  // When searchOnShow is false, no site takes part, even with allSites.
  return searchOnShow && (allSites || SiteSwitchOn(storedValue));
}

}  // namespace sarvex
