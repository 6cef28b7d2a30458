#pragma once
// Which engine browsers a search navigates, and to which addresses.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine_table.h"

namespace sarvex {

// Shown when a search starts with an empty keyword box.
std::string EmptyKeywordMessage();  // "关键字不能为空"

// The status-bar text for a keyword with `count` characters GBK cannot hold: they
// go out as "?" and cannot be searched (GBK).
std::string KeywordOutsideGbkMessage(std::size_t count);

struct EngineNavigation {
  int engine = 0;       // the engine's switch and page, 1..11
  std::string address;  // GBK
  bool operator==(const EngineNavigation&) const = default;
};

// switchOn[n - 1] is the state of engine n's switch.
using EngineSwitchStates = std::array<bool, SearchEngineTable::kEngineCount>;

// The engines in switch order: each whose switch is on, or every one when
// `searchAll`, with its address for the keyword.
std::vector<EngineNavigation> PlanEngineSearch(const SearchEngineTable& engines,
                                               std::string_view keyword,
                                               const EngineSwitchStates& switchOn, bool searchAll);

}  // namespace sarvex
