// sarvex-harvest's crawl worker run as a program on the shop site: pages loaded
// at once give what one page at a time gives, each address loaded once, hosts
// spared as asked, and a signal stops a crawl with what it found written.
#include <signal.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <string>
#include <vector>

#include "common/line_file.h"
#include "tests/harvest/harvest_tool_run.h"
#include "tests/harvest/shop_site.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string FileText(const std::filesystem::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

// The shortest time between two loads of any hosts, in milliseconds.
double ClosestLoads(const std::vector<RecordedRequest>& requests) {
  double closest = 1e9;
  for (std::size_t i = 1; i < requests.size(); ++i) {
    closest = std::min(closest, (requests[i].time - requests[i - 1].time) * 1000);
  }
  return closest;
}

TEST(CrawlWorker, PagesLoadedAtOnceGiveWhatOnePageAtATimeGives) {
  FixtureServer server(ShopSiteSetUp());
  ScratchDir dir;
  struct Found {
    std::vector<std::string> lines;
    std::vector<std::string> rows;
  };
  std::vector<Found> found;
  for (const char* parallel : {"1", "4"}) {
    SCOPED_TRACE(std::string("--parallel ") + parallel);
    server.ClearRequests();
    const std::filesystem::path csv = dir / (std::string("contacts") + parallel + ".csv");
    const ToolRun run = Harvest({"--crawl", "--max-pages", "100", "--parallel", parallel, "--k1",
                                 "/shop/", "--mail", "--contacts", "--csv", csv.string(),
                                 ShopStart(server)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<RecordedRequest> requests = server.Requests();
    EXPECT_EQ(LoadCounts(requests), EveryShopPageOnce(server));
    // One page at a time, each load waits for the one before; four at once overlap.
    if (std::string(parallel) == "1") {
      EXPECT_GE(ClosestLoads(requests), 100);
    } else {
      EXPECT_LT(ClosestLoads(requests), 50);
    }
    found.push_back({SortedLines(run.out), SortedLines(FileText(csv))});
  }
  // Each page's e-mail address twice (its source and its text), a contact row
  // for each page and the header.
  EXPECT_EQ(found[0].lines.size(), 2u * kShopPages);
  EXPECT_EQ(found[0].rows.size(), kShopPages + 1u);
  EXPECT_EQ(found[0].lines, found[1].lines);
  EXPECT_EQ(found[0].rows, found[1].rows);
}

TEST(CrawlWorker, TheHostDelaySparesEachHost) {
  FixtureServer server(ShopSiteSetUp());
  const ToolRun run = Harvest({"--crawl", "--max-pages", "100", "--parallel", "4", "--host-delay",
                               "300", "--k1", "/shop/", "--mail", ShopStart(server)});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<RecordedRequest> requests = server.Requests();
  EXPECT_EQ(LoadCounts(requests), EveryShopPageOnce(server));
  const ClosestHostLoads closest = ClosestLoadsOfAHost(requests);
  EXPECT_GE(closest.ms, 300 - kRequestJitterMs) << closest.which;
}

TEST(CrawlWorker, ASignalStopsTheCrawlWithWhatItFoundWritten) {
  FixtureServer server(ShopSiteSetUp());
  ScratchDir dir;
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    server.ClearRequests();
    const std::filesystem::path csv = dir / "contacts.csv";
    const std::unique_ptr<QProcess> process =
        StartHarvest({"--crawl", "--max-pages", "100", "--parallel", "2", "--k1", "/shop/",
                      "--mail", "--contacts", "--csv", csv.string(), ShopStart(server)});
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() >= 8; }, 60000));
    ::kill(static_cast<pid_t>(process->processId()), signal);
    const ToolRun run = Finished(*process, 30000);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("stopped after"), std::string::npos) << run.err;
    // Only pages done are written, each with its two lines and its row.
    const std::size_t rows = SplitLines(FileText(csv)).size() - 1;
    EXPECT_GE(rows, 6u);
    EXPECT_LT(rows, static_cast<std::size_t>(kShopPages));
    EXPECT_EQ(SplitLines(run.out).size(), 2 * rows);
    EXPECT_LE(rows, server.Requests().size());
  }
}

}  // namespace
}  // namespace sarvex::test
