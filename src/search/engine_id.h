#pragma once
// Which web search engine a row of the engine table describes: the eleven
// engines of the switches (engine n is the default of switch and page n), then
// the live engines a page can carry instead. The number of an engine is what
// stored contact sources, machine-read output and mended selectors name it by.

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
  So360,
  ChinaSo,
  Toutiao,
  Shenma,
  DuckDuckGo,
  Yandex,
};

// The engines that are the defaults of the eleven switches.
inline constexpr int kSwitchEngineCount = 11;

inline constexpr int EngineNumber(EngineId id) { return static_cast<int>(id); }

// The engine of a stored or typed number; none for a number no engine has.
inline constexpr std::optional<EngineId> EngineOfNumber(int number) {
  if (number < EngineNumber(EngineId::Yahoo) || number > EngineNumber(EngineId::Yandex)) {
    return std::nullopt;
  }
  return static_cast<EngineId>(number);
}

}  // namespace sarvex
