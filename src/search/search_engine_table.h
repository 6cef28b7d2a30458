#pragma once
// The eleven web search engines of the main window, one row each (SearchEngine),
// in switch order: the engine of number n has switch n, page n and the status
// panel n.

#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"

namespace sarvex {

class SearchEngineTable {
 public:
  static constexpr int kEngineCount = 11;
  // Page-turning row of the deep-search browser, after the eleven engines.
  static constexpr int kCrawlPageTurnRow = 12;

  static SearchEngineTable Default();

  const std::vector<SearchEngine>& Engines() const { return engines_; }

  // The row of an engine, or nullptr when the table holds none.
  const SearchEngine* Engine(EngineId id) const;
  // The engine on switch and page n (1..11), or nullptr.
  const SearchEngine* EngineAt(int n) const;

  // Points an engine at another host (tests use "127.0.0.1:port"); ignored for
  // an engine the table does not hold.
  void SetHost(EngineId id, std::string host);

  // "http://" + host + the query template with the keyword in the engine's
  // form, as GBK text; empty for an engine the table does not hold.
  std::string Address(EngineId id, std::string_view keyword) const;

  // Link texts of page-turning row 1..12 (row 12: the deep-search browser), or
  // nullptr.
  const PageTurnTexts* PageTurnRow(int row) const;

 private:
  std::vector<SearchEngine> engines_;
  PageTurnTexts crawlPageTurn_;
};

}  // namespace sarvex
