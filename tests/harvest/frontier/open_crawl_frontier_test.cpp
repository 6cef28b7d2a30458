// The store a crawl's --frontier names.
#include "harvest/frontier/open_crawl_frontier.h"

#include <gtest/gtest.h>

#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/postgres_crawl_frontier.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "tests/support/fixtures.h"
#include "tests/support/throwaway_postgres.h"

namespace sarvex {
namespace {

TEST(OpenCrawlFrontierTest, NothingIsMemoryAPathIsAFileAndAPostgresUriIsToldApart) {
  test::ScratchDir folder;
  const CrawlFrontierOptions options;
  EXPECT_NE(dynamic_cast<MemoryCrawlFrontier*>(OpenCrawlFrontier("", options).get()), nullptr);
  const std::string file = (folder / "crawl.db").string();
  EXPECT_NE(dynamic_cast<SqliteCrawlFrontier*>(OpenCrawlFrontier(file, options).get()), nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  test::ThrowawayPostgres& server = test::ThrowawayPostgres::Shared();
  const std::string database = server.Uri(server.NewDatabase());
  EXPECT_NE(dynamic_cast<PostgresCrawlFrontier*>(OpenCrawlFrontier(database, options).get()), nullptr);
  // Where no server listens: a PostgreSQL store's fault, not a file.
  for (const char* uri : {"postgresql://user:secret@/crawls?host=/nonexistent",
                          "postgres://user:secret@/crawls?host=/nonexistent"}) {
    try {
      OpenCrawlFrontier(uri, options);
      ADD_FAILURE() << uri << " opened";
    } catch (const CrawlStoreError& error) {
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
      EXPECT_NE(std::string(error.what()).find("PostgreSQL"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(uri)) << "taken for a file";
  }
}

}  // namespace
}  // namespace sarvex
