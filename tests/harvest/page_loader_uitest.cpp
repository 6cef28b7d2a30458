// sarvex-harvest's page loader on fake browsers: an engine that reports a page
// late, after the loader has abandoned it and asked for the next one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <string>
#include <vector>

#include "harvest/ui/page_loader.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

TEST(PageLoaderOnFakeBrowsers, ALateReportOfAnAbandonedPageIsNotTheNextPage) {
  FakeBrowserFactory browsers;
  PageLoader loader(browsers, "");
  std::vector<std::string> harvested;
  const auto harvest = [&](const PageSnapshot& page) { harvested.push_back(page.address); };
  loader.Start("http://127.0.0.2/left", 30000, harvest, [](const PageLoadOutcome&) {});
  ASSERT_GT(browsers.Count(), 0u);
  const QPointer<FakeBrowser> leftIn = browsers.At(browsers.Count() - 1);
  loader.Abandon();

  std::vector<PageLoadOutcome::Kind> outcomes;
  loader.Start("http://127.0.0.3/next", 30000, harvest,
               [&](const PageLoadOutcome& outcome) { outcomes.push_back(outcome.kind); });
  // The browser that was loading the page left reports it now, as the engine
  // can once the program gets to the report.
  if (leftIn) leftIn->LoadDocument(DocumentAt("http://127.0.0.2/left"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(harvested.empty());
  EXPECT_TRUE(outcomes.empty());

  FakeBrowser* nextIn = browsers.At(browsers.Count() - 1);
  ASSERT_NE(nextIn, nullptr);
  ASSERT_FALSE(nextIn->Navigations().empty());
  EXPECT_EQ(nextIn->Navigations().back(), "http://127.0.0.3/next");
  nextIn->LoadDocument(DocumentAt("http://127.0.0.3/next"));
  ASSERT_TRUE(WaitUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(harvested, std::vector<std::string>{"http://127.0.0.3/next"});
  EXPECT_EQ(outcomes, std::vector<PageLoadOutcome::Kind>{PageLoadOutcome::Kind::Harvested});
}

}  // namespace
}  // namespace sarvex::test
