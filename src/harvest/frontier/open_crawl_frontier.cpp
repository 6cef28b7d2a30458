#include "harvest/frontier/open_crawl_frontier.h"

#include <string_view>

#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"

namespace sarvex {
namespace {

bool IsPostgresUri(std::string_view where) {
  return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

}  // namespace

std::unique_ptr<CrawlFrontier> OpenCrawlFrontier(const std::string& where,
                                                 const CrawlFrontierOptions& options) {
  if (where.empty()) return std::make_unique<MemoryCrawlFrontier>(options);
  if (IsPostgresUri(where)) {
    // The PostgreSQL store is not built in yet.
    throw CrawlStoreError("this build has no PostgreSQL store");
  }
  return std::make_unique<SqliteCrawlFrontier>(where, options);
}

std::string StoreNameForPeople(const std::string& where) {
  if (where.empty()) return "memory";
  return where;
}

}  // namespace sarvex
