#pragma once
// Which web search engine a row of the engine table describes. The number of
// an engine is also its switch, its page and its status panel, and it is what
// stored contact sources and machine-read output name it by.

#include <cstdint>
#include <optional>

namespace sarvex {

enum class EngineId : std::uint8_t {
  Yahoo = 1,
  Baidu,
  Google,
  Sogou,
  Zhongsou,
  Bing,
  Youdao,
  Gougou,
  Soso,
  Ask,
  PeopleSearch,
};

inline constexpr int EngineNumber(EngineId id) { return static_cast<int>(id); }

// The engine of a stored or typed number 1..11; none for any other.
inline constexpr std::optional<EngineId> EngineOfNumber(int number) {
  if (number < EngineNumber(EngineId::Yahoo) || number > EngineNumber(EngineId::PeopleSearch)) {
    return std::nullopt;
  }
  return static_cast<EngineId>(number);
}

}  // namespace sarvex
