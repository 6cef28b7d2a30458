#pragma once
// The frontier store a crawl names (sarvex-harvest --frontier WHERE): nothing
// for one in memory, a PostgreSQL connection URI ("postgresql://" or
// "postgres://") for the shared store, anything else the path of an SQLite
// frontier file (UTF-8).

#include <memory>
#include <string>

#include "harvest/frontier/crawl_frontier.h"

namespace sarvex {

// Opens the crawl of options.crawlName in the store `where` names; throws
// CrawlStoreError when it cannot.
std::unique_ptr<CrawlFrontier> OpenCrawlFrontier(const std::string& where,
                                                 const CrawlFrontierOptions& options);

// `where` as output, logs and messages may show it.
std::string StoreNameForPeople(const std::string& where);

}  // namespace sarvex
