#pragma once
// Which engine each of the eleven engine pages carries, kept in the settings
// store: a value named by the page's number holds the chosen engine's name; an
// empty value, or none, means the page's own engine.

#include <string_view>

#include "common/settings_store.h"
#include "search/search_engine_table.h"

namespace sarvex {

inline constexpr std::string_view kEngineChoiceKey = "\\SOFTWARE\\Tolm\\EnginePages";

// Puts the stored choices on the table's pages; a name no engine has leaves its
// page as it is.
void ApplyStoredEngineChoices(SearchEngineTable& table, const SettingsStore& settings);

// Puts engine `id` on page n and keeps the choice; false when the table does
// not know the engine or the page (the store's own failures are told by its
// failure handler).
bool ChooseEngine(SearchEngineTable& table, SettingsStore& settings, int n, EngineId id);

}  // namespace sarvex
