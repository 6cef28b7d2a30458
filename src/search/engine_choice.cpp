#include "search/engine_choice.h"

#include <string>

namespace sarvex {

void ApplyStoredEngineChoices(SearchEngineTable& table, const SettingsStore& settings) {
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    const std::string name = settings.ReadSetting(std::to_string(n), kEngineChoiceKey);
    if (const SearchEngine* engine = table.EngineNamed(name)) table.Carry(n, engine->id);
  }
}

bool ChooseEngine(SearchEngineTable& table, SettingsStore& settings, int n, EngineId id) {
  const SearchEngine* own = table.DefaultEngineAt(n);
  if (!own || !table.Carry(n, id)) return false;
  // The page's own engine is stored as no choice: a later change of the
  // defaults then reaches it.
  const std::string_view name = own->id == id ? std::string_view() : table.EngineAt(n)->name;
  settings.WriteSetting(std::to_string(n), name, kEngineChoiceKey);
  return true;
}

}  // namespace sarvex
