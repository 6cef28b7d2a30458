// The store a crawl's --frontier names.
#include "harvest/frontier/open_crawl_frontier.h"

#include <gtest/gtest.h>

#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

TEST(OpenCrawlFrontierTest, NothingIsMemoryAPathIsAFileAndAPostgresUriIsToldApart) {
  test::ScratchDir folder;
  const CrawlFrontierOptions options;
  EXPECT_NE(dynamic_cast<MemoryCrawlFrontier*>(OpenCrawlFrontier("", options).get()), nullptr);
  const std::string file = (folder / "crawl.db").string();
  EXPECT_NE(dynamic_cast<SqliteCrawlFrontier*>(OpenCrawlFrontier(file, options).get()), nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  for (const char* uri : {"postgresql://user:secret@db.test/crawls", "postgres://db.test/crawls"}) {
    try {
      OpenCrawlFrontier(uri, options);
      ADD_FAILURE() << uri << " opened";
    } catch (const CrawlStoreError& error) {
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(uri)) << "taken for a file";
  }
}

}  // namespace
}  // namespace sarvex
