#pragma once
// The engines of the main window, one row each (SearchEngine): the eleven of the
// switches in switch order (page and switch n carry engine n unless the user
// chose another for it), and the live engines a page can carry instead.

#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"

namespace sarvex {

class SearchEngineTable {
 public:
  static constexpr int kEngineCount = kSwitchEngineCount;
  // Page-turning row of the deep-search browser, after the eleven engines.
  static constexpr int kCrawlPageTurnRow = 12;

  static SearchEngineTable Default();

  // The engines the eleven pages carry now, in switch order.
  const std::vector<SearchEngine>& Engines() const { return engines_; }
  // Every engine the program knows: the eleven defaults, then the live ones.
  const std::vector<SearchEngine>& Known() const { return known_; }

  // The row of an engine a page carries, else of a known one; nullptr for none.
  const SearchEngine* Engine(EngineId id) const;
  // The engine on switch and page n (1..11), or nullptr.
  const SearchEngine* EngineAt(int n) const;
  // The engine page n carries when nobody chose another, or nullptr.
  const SearchEngine* DefaultEngineAt(int n) const;
  // The engines page n (1..11) may carry: its own first, then every live one;
  // none for another n.
  std::vector<const SearchEngine*> ChoicesAt(int n) const;
  // The known engine of that name (SearchEngine::name), or nullptr.
  const SearchEngine* EngineNamed(std::string_view name) const;

  // Puts a known engine on page n (1..11); false, and nothing changes, for an
  // unknown engine or an n outside 1..11.
  bool Carry(int n, EngineId id);

  // Points an engine at "http://" + host (tests use "127.0.0.1:port");
  // ignored for an engine the table does not know.
  void SetHost(EngineId id, std::string host);

  // The engine's origin + its query template with the keyword in the engine's
  // form, as GBK text; empty for an engine the table does not know.
  std::string Address(EngineId id, std::string_view keyword) const;

  // Link texts of page-turning row 1..12 (row 12: the deep-search browser), or
  // nullptr.
  const PageTurnTexts* PageTurnRow(int row) const;

 private:
  std::vector<SearchEngine> known_;
  std::vector<SearchEngine> engines_;
  PageTurnTexts crawlPageTurn_;
};

}  // namespace sarvex
