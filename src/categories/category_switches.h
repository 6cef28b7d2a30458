#pragma once
// The site switches of a category form: one stored value per site, named by the
// site number, "1" for on and "0" for off. A value that is missing, empty or
// anything but exactly "0" counts as on.

#include <string>
#include <string_view>

namespace sarvex {

// The value name of site n: n in decimal.
std::string SiteSwitchValueName(int n);

// The stored value as a switch state.
bool SiteSwitchOn(std::string_view storedValue);

// The value stored for a switch state.
std::string_view SiteSwitchValue(bool on);

// Whether a site is navigated when the form is shown, and has its pages turned:
// only on a form that searches when shown, and then every site when the form
// searches all of them, else the sites whose switch is on.
bool SiteTakesPart(std::string_view storedValue, bool allSites, bool searchOnShow);

}  // namespace sarvex
