#include "harvest/frontier/open_crawl_frontier.h"

#include <filesystem>
#include <string_view>

#include "harvest/frontier/connection_text.h"
#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/postgres_crawl_frontier.h"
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
  if (IsPostgresUri(where)) return std::make_unique<PostgresCrawlFrontier>(where, options);
  return std::make_unique<SqliteCrawlFrontier>(where, options);
}

std::unique_ptr<CrawlFrontier> OpenExistingCrawlStore(const std::string& where,
                                                      const CrawlFrontierOptions& options) {
  // Reading makes no store: a path that names no file is a mistake to tell.
  if (where.empty()) throw CrawlStoreError("没有给出数据库 (no store given)");
  std::error_code unreadable;
  if (!IsPostgresUri(where) && !std::filesystem::is_regular_file(where, unreadable)) {
    throw CrawlStoreError(where + ": 没有这个文件 (no such file)");
  }
  return OpenCrawlFrontier(where, options);
}

std::vector<SourcedContact> ReadStoredContacts(const std::string& where,
                                               const std::string& crawlName) {
  CrawlFrontierOptions options;
  options.crawlName = crawlName;
  const std::unique_ptr<CrawlFrontier> store = OpenExistingCrawlStore(where, options);
  std::string names;
  for (const CrawlCounts& crawl : store->Status()) {
    if (crawl.crawlName == crawlName) return store->Contacts();
    names += (names.empty() ? "" : ", ") + crawl.crawlName;
  }
  throw CrawlStoreError(
      StoreNameForPeople(where) + ": 没有名为“" + crawlName +
      "”的抓取 (no crawl of that name; the store holds: " + (names.empty() ? "none" : names) + ")");
}

std::string StoreNameForPeople(const std::string& where) {
  if (where.empty()) return "memory";
  if (IsPostgresUri(where)) return ConnectionTextWithoutPassword(where);
  return where;
}

}  // namespace sarvex
