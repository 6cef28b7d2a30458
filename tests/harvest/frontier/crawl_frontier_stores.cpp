#include "tests/harvest/frontier/crawl_frontier_stores.h"

#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/postgres_crawl_frontier.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "tests/support/fixtures.h"
#include "tests/support/throwaway_postgres.h"

namespace sarvex::test {
namespace {

class MemoryStore : public FrontierStore {
 public:
  std::unique_ptr<CrawlFrontier> Open(const CrawlFrontierOptions& options) override {
    return std::make_unique<MemoryCrawlFrontier>(options);
  }
};

// A new frontier file in a folder of the test's own; each worker opens a
// connection of its own to it.
class SqliteStore : public FrontierStore {
 public:
  std::unique_ptr<CrawlFrontier> Open(const CrawlFrontierOptions& options) override {
    return std::make_unique<SqliteCrawlFrontier>(folder_ / "frontier.db", options);
  }

 private:
  ScratchDir folder_;
};

// A fresh database of the test program's one server.
class PostgresStore : public FrontierStore {
 public:
  std::unique_ptr<CrawlFrontier> Open(const CrawlFrontierOptions& options) override {
    return std::make_unique<PostgresCrawlFrontier>(uri_, options);
  }

 private:
  const std::string uri_ =
      ThrowawayPostgres::Shared().Uri(ThrowawayPostgres::Shared().NewDatabase());
};

}  // namespace

std::vector<FrontierStoreKind> FrontierStoreKinds() {
  return {
      {"memory", false, [] { return std::make_unique<MemoryStore>(); }},
      {"sqlite", true, [] { return std::make_unique<SqliteStore>(); }},
      {"postgres", true, [] { return std::make_unique<PostgresStore>(); }},
  };
}

std::vector<FrontierStoreKind> SharedFrontierStoreKinds() {
  std::vector<FrontierStoreKind> kinds = FrontierStoreKinds();
  std::erase_if(kinds, [](const FrontierStoreKind& kind) { return !kind.shared; });
  return kinds;
}

}  // namespace sarvex::test
