#pragma once
// How engine switches 1..11 are kept: one value per switch, named by its
// number, under "\SOFTWARE\Tolm\Main"; "1" on, "0" off. Switch 12 is never kept.

#include <optional>
#include <string>
#include <string_view>

namespace sarvex {

inline constexpr std::string_view kEngineSwitchKey = "\\SOFTWARE\\Tolm\\Main";

// The value name of switch n: n in decimal.
std::string SwitchValueName(int n);

// "1" for on, "0" for off.
std::string_view SwitchValue(bool on);

// The state a stored value restores at start: none for empty text (the switch
// keeps its default), off for "0", on for anything else.
std::optional<bool> StoredSwitchState(std::string_view stored);

}  // namespace sarvex
