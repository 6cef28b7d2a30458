#pragma once
// Where a harvested record or line came from: which browser's page (an engine's,
// the crawl's, the test address's, or a page given to the harvester without a
// window), its address, the keyword of the search that led to it, and when it
// was harvested. Texts are GBK.

#include <cstdint>
#include <string>
#include <string_view>

namespace sarvex {

enum class HarvestSourceKind : std::uint8_t {
  Engine = 1,       // a result page of the engine of engineNumber
  Crawl = 2,        // a page of the deep crawl
  TestAddress = 3,  // the test address browser
  Page = 4,         // a page the harvester without a window was given
};

struct HarvestSource {
  HarvestSourceKind kind = HarvestSourceKind::Page;
  int engineNumber = 0;       // 1..11 with Engine, else 0
  std::string engineCaption;  // the engine's caption with Engine
  std::string address;        // the page's address
  std::string keyword;        // the keyword searched for; empty when none led there
  std::int64_t time = 0;      // seconds since 1970-01-01 UTC

  bool operator==(const HarvestSource&) const = default;
};

// The kind's name in machine-read output: "engine", "crawl", "test", "page".
std::string_view HarvestSourceKindName(HarvestSourceKind kind);
// The kind for a stored number; Page for one out of range.
HarvestSourceKind HarvestSourceKindOf(int number);

// Seconds since 1970-01-01 UTC now.
std::int64_t HarvestTimeNow();

// The time as local "YYYY-MM-DD hh:mm:ss", and as UTC "YYYY-MM-DDThh:mm:ssZ".
std::string LocalTimeText(std::int64_t time);
std::string UtcTimeText(std::int64_t time);

// One line for people (GBK), e.g. "引擎2 百度 | 关键字：手机 | 2026-12-13 14:03:05 |
// http://...": the origin, the keyword when there is one, the time, the address.
std::string DescribeSource(const HarvestSource& source);

}  // namespace sarvex
