#pragma once
// Everything the program knows of one web search engine, in one row: who it is,
// what its switch and page are called, where a keyword goes and in which form,
// how its result pages are read (contact blocks, result blocks, page turning)
// and how it asks a visitor to prove they are a person. Texts are GBK.

#include <string>
#include <string_view>
#include <vector>

#include "search/engine_id.h"
#include "search/keyword_encoding.h"
#include "search/page_turn_texts.h"

namespace sarvex {

// Where a result page is cut into the blocks the contact parser reads: after
// each result's mark in the page text, or, for a listing, between its entries
// in the page source.
enum class ContactBlockCut {
  AtSnapshotLink,      // "快照", the mark of most engines and of crawled pages
  AtSimilarPagesLink,  // "类似网页"
  AtCachedPageLink,    // "缓存页"
  BetweenListingEntries,
};

struct SearchEngine {
  EngineId id = EngineId::Yahoo;
  // How settings and the command line name it: lower-case ASCII.
  std::string_view name;
  std::string caption;       // switch and page caption
  bool onByDefault = false;  // switch state when nothing is stored
  // Whether the service still answers searches: a closed engine has no result
  // blocks to look for and its page turning is never checked against live pages.
  bool answers = false;
  std::string origin;  // scheme and host: "https://www.so.com"
  // From the first "/" on, with kKeywordPlaceholder where the keyword goes.
  std::string queryTemplate;
  KeywordForm form = KeywordForm::Raw;
  ContactBlockCut contactCut = ContactBlockCut::AtSnapshotLink;
  PageTurnTexts pageTurn;
  // A CSS selector list matching one whole result (title, snippet and the
  // site's own line), and the day it was last checked against the live pages
  // (YYYY-MM-DD); both empty for an engine that no longer answers.
  std::string_view resultSelectors;
  std::string_view selectorsChecked;
  // Parts of the addresses (lower case) the engine sends a visitor it takes
  // for a program to, beside the ones every engine shares.
  std::vector<std::string_view> verificationAddressParts;
};

inline constexpr std::string_view kKeywordPlaceholder = "{keyword}";

}  // namespace sarvex
