#pragma once
// The frontier store a crawl names (sarvex-harvest --frontier WHERE): nothing
// for one in memory, a PostgreSQL connection URI ("postgresql://" or
// "postgres://") for the shared store, anything else the path of an SQLite
// frontier file (UTF-8).

#include <memory>
#include <string>
#include <vector>

#include "harvest/frontier/crawl_frontier.h"

namespace sarvex {

// Opens the crawl of options.crawlName in the store `where` names; throws
// CrawlStoreError when it cannot.
std::unique_ptr<CrawlFrontier> OpenCrawlFrontier(const std::string& where,
                                                 const CrawlFrontierOptions& options);

// Opens a store that must exist already, to be read: a path that names no file
// is told, not made. Throws CrawlStoreError.
std::unique_ptr<CrawlFrontier> OpenExistingCrawlStore(const std::string& where,
                                                      const CrawlFrontierOptions& options);

// The contacts, with their sources, that the crawl `crawlName` of the existing
// store `where` holds (what the window loads). Throws CrawlStoreError when there
// is no such store or no such crawl in it.
std::vector<SourcedContact> ReadStoredContacts(const std::string& where,
                                               const std::string& crawlName);

// `where` as output, logs and messages may show it.
std::string StoreNameForPeople(const std::string& where);

}  // namespace sarvex
