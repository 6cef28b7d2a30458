#pragma once
// The eight user-defined engines of the "自定义" form: each slot n (1..8) has a
// name, an address prefix the keyword is appended to, and a switch that sends
// the keyword UTF-8 escaped. Slots live in the settings store under
// "\SOFTWARE\Tolm\MY\s<n>". Texts are GBK bytes.

#include <string>
#include <string_view>

namespace sarvex {

class SettingsStore;

inline constexpr int kCustomEngineCount = 8;

// Our affiliate search address at Yahoo China, used while a slot has no prefix.
inline constexpr std::string_view kCustomEngineDefaultHost = "search.cn.yahoo.com";
inline constexpr std::string_view kCustomEngineAffiliateAccount = "3860271";

struct CustomEngine {
  std::string name;
  std::string prefix;
  bool utf8 = false;  // the keyword goes in UTF-8 escaped
};

// "\SOFTWARE\Tolm\MY\s" followed by n.
std::string CustomEngineKey(int n);

// "自定义" followed by n.
std::string DefaultCustomEngineName(int n);

// "http://" host "/click/search.htm?fw=union&m=" account "&p=1006&name=".
std::string DefaultCustomEnginePrefix();

// Slot n as the form shows it: the stored "Name", "Url" and "Code", an empty or
// missing name or prefix replaced by its default; the switch is on only for a
// code of exactly "1".
CustomEngine ReadCustomEngine(const SettingsStore& store, int n);

// Stores slot n as typed under "name", "URL" and "Code" ("1" or "0"). False when
// a value could not be written.
bool SaveCustomEngine(SettingsStore& store, int n, const CustomEngine& engine);

// The prefix followed by the keyword, UTF-8 escaped when the switch is on, else
// as typed. Nothing follows the keyword.
std::string CustomEngineAddress(const CustomEngine& engine, std::string_view keyword);

}  // namespace sarvex
