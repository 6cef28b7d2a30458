#pragma once
// The eleven web search engines of the main window: switch and page caption,
// default switch state, query address and the link texts that turn their result
// pages. Engine n (1..11) has switch n, page n and the browser of Tag n. Texts
// are GBK bytes.

#include <string>
#include <string_view>
#include <vector>

#include "search/keyword_encoding.h"
#include "search/page_turn_texts.h"

namespace sarvex {

struct SearchEngine {
  int number = 0;            // the switch's and browser's Tag
  std::string caption;       // switch and page caption
  bool onByDefault = false;  // switch state when nothing is stored
  std::string host;
  std::string pathAndQuery;  // from the first "/" up to the keyword
  std::string suffix;        // after the keyword
  KeywordForm form = KeywordForm::Raw;
  PageTurnTexts pageTurn;
};

class SearchEngineTable {
 public:
  static constexpr int kEngineCount = 11;
  // Page-turning row of the deep-search browser, after the eleven engines.
  static constexpr int kCrawlPageTurnRow = 12;

  static SearchEngineTable Default();

  const std::vector<SearchEngine>& Engines() const { return engines_; }

  // Engine n (1..11), or nullptr.
  const SearchEngine* Engine(int n) const;

  // Points engine n at another host (tests use "127.0.0.1:port"); ignored for
  // an n outside 1..11.
  void SetHost(int n, std::string host);

  // "http://" + host + path and query + keyword in the engine's form + suffix,
  // as GBK text; empty for an n outside 1..11.
  std::string Address(int n, std::string_view keyword) const;

  // Link texts of page-turning row 1..12 (row 12: the deep-search browser), or
  // nullptr.
  const PageTurnTexts* PageTurnRow(int row) const;

 private:
  std::vector<SearchEngine> engines_;
  PageTurnTexts crawlPageTurn_;
};

}  // namespace sarvex
