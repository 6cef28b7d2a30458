// sarvex-harvest's page loader on the real browser engine: an engine started
// ahead of the first page, and a page abandoned while its server answers,
// followed at once by the next.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <optional>
#include <string>

#include "browser/ui/webengine_browser_factory.h"
#include "harvest/ui/page_loader.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

class PageLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FixtureServerSetUp setUp;
    setUp.delayMs = 300;  // time for a page to be abandoned while its server answers
    server_ = new FixtureServer(setUp);
    browsers_ = new WebEngineBrowserFactory(QString());  // off the record
  }
  static void TearDownTestSuite() {
    delete browsers_;
    delete server_;
  }
  void SetUp() override { server_->ClearRequests(); }

  // Loads `address` and waits until the page is over; the address of the
  // document harvested, if one was.
  static std::optional<std::string> Load(PageLoader& loader, const std::string& address) {
    std::optional<std::string> harvested;
    bool over = false;
    loader.Start(
        address, 30000, [&](const PageSnapshot& page) { harvested = page.address; },
        [&](const PageLoadOutcome&) { over = true; });
    EXPECT_TRUE(WaitUntil([&] { return over; }, 60000));
    return harvested;
  }

  static inline FixtureServer* server_ = nullptr;
  static inline WebEngineBrowserFactory* browsers_ = nullptr;
};

TEST_F(PageLoaderTest, APreparedLoaderAsksNoServerAndThenLoadsPagesAsBefore) {
  PageLoader loader(*browsers_, "");
  QSignalSpy prepared(&loader, &PageLoader::Prepared);
  loader.Prepare();
  ASSERT_TRUE(WaitUntil([&] { return prepared.count() == 1; }, 60000));
  EXPECT_TRUE(loader.IsPrepared());
  EXPECT_TRUE(server_->Requests().empty());

  const std::string page = server_->Address("/?fixture=browser_links");
  EXPECT_EQ(Load(loader, page), page);
  // Asked again, it is ready at once.
  loader.Prepare();
  EXPECT_EQ(prepared.count(), 2);
}

TEST_F(PageLoaderTest, ThePageAskedForAfterAnAbandonedOneIsThePageHarvested) {
  PageLoader loader(*browsers_, "");
  const std::string firstPath = "/first?fixture=browser_links";
  const std::string first = server_->Address(firstPath);
  const std::string next = server_->Address("/next?fixture=browser_links");
  for (int round = 0; round < 3; ++round) {
    bool firstOver = false;
    loader.Start(
        first, 30000, [](const PageSnapshot&) {},
        [&](const PageLoadOutcome&) { firstOver = true; });
    ASSERT_TRUE(
        WaitUntil([&] { return std::ranges::count(server_->Targets(), firstPath) > 0; }, 60000));
    // Abandoned while its server takes its time: the next page is asked for at
    // once.
    loader.Abandon();
    EXPECT_EQ(Load(loader, next), next) << round;
    EXPECT_FALSE(firstOver);
    server_->ClearRequests();
  }
}

}  // namespace
}  // namespace sarvex::test
