// sarvex-harvest's crawl with a stored frontier, run as programs on the shop
// site: a crawl killed with SIGKILL and started again from its file ends as an
// uninterrupted one does; four workers share one crawl in a file and on
// PostgreSQL, one of them killed and one stopped past its lease; --status and
// --export show the stored crawl.
#include <signal.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/harvest/harvest_tool_run.h"
#include "tests/harvest/shop_site.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/throwaway_postgres.h"

namespace sarvex::test {
namespace {

// The crawl's flags but for the frontier: short leases, so that a killed
// worker's pages come back within the test.
std::vector<std::string> CrawlArgs(const FixtureServer& server, const std::string& frontier,
                                   std::vector<std::string> more) {
  std::vector<std::string> args = {"--crawl", "--max-pages", "200", "--frontier", frontier,
                                   "--crawl-name", "shops", "--lease", "3", "--k1", "/shop/",
                                   "--contacts"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(ShopStart(server));
  return args;
}

// A crawl's stored contacts by --export: each row's ten contact cells (UTF-8),
// with a check that each names its page in the "来源" column.
std::vector<std::string> ExportedRows(const std::string& frontier, const FixtureServer& server) {
  const ToolRun run = Harvest({"--frontier", frontier, "--crawl-name", "shops", "--export", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = SplitLines(GbkToUtf8(run.out));
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return {};
  EXPECT_EQ(lines.front().substr(lines.front().rfind(',') + 1), "来源");
  std::vector<std::string> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t source = lines[i].rfind(",\"深度搜索 | ");
    EXPECT_NE(source, std::string::npos) << lines[i];
    const std::size_t page = lines[i].find(" | http://127.0.0.", source);
    EXPECT_NE(page, std::string::npos) << lines[i];
    const std::string site = ':' + std::to_string(server.Port()) + "/shop/";
    EXPECT_NE(lines[i].find(site, page), std::string::npos) << lines[i];
    rows.push_back(lines[i].substr(0, source));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// --status's line of the crawl "shops": queued, leased, done, failed.
std::string StatusCounts(const std::string& frontier) {
  const ToolRun run = Harvest({"--frontier", frontier, "--status"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& line : SplitLines(run.out)) {
    if (line.rfind("shops\t", 0) != 0) continue;
    return line.substr(6, line.rfind('\t') - 6);
  }
  ADD_FAILURE() << run.out;
  return {};
}

const std::string kEveryPageDone = "0\t0\t" + std::to_string(kShopPages) + "\t0";

TEST(StoredCrawl, AKilledCrawlGoesOnWhereItStopped) {
  FixtureServer server(ShopSiteSetUp());
  ScratchDir dir;
  const std::string whole = (dir / "whole.db").string();
  ToolRun run = Harvest(CrawlArgs(server, whole, {"--parallel", "4", "--host-delay", "0"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> expected = ExportedRows(whole, server);
  // A contact per company, once: pages n and n+30 share theirs.
  ASSERT_EQ(expected.size(), 30u);
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), expected.size());
  EXPECT_EQ(StatusCounts(whole), kEveryPageDone);

  server.ClearRequests();
  const std::string resumed = (dir / "resumed.db").string();
  const std::vector<std::string> args =
      CrawlArgs(server, resumed, {"--parallel", "2", "--host-delay", "0"});
  const std::unique_ptr<QProcess> killed = StartHarvest(args);
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() >= 15; }, 60000));
  ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
  EXPECT_EQ(Finished(*killed).status, -1);
  const std::string midway = StatusCounts(resumed);
  EXPECT_NE(midway, kEveryPageDone);

  run = Harvest(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(StatusCounts(resumed), kEveryPageDone);
  EXPECT_EQ(ExportedRows(resumed, server), expected);
  // Pages done before the kill are not loaded again; only those it held are.
  std::size_t again = 0;
  for (const auto& [page, loads] : LoadCounts(server.Requests())) {
    EXPECT_LE(loads, 2) << page;
    again += loads == 2;
  }
  EXPECT_LE(again, 2u);
}

// Four workers crawl the shop site on the frontier `shared`; one is killed with
// SIGKILL, one stopped past its lease and let go on. The stored crawl must be
// that of one uninterrupted worker (crawled into a file of its own).
void FourWorkersShareOneCrawlThoughOneIsKilledAndOneStopped(const std::string& shared) {
  FixtureServer server(ShopSiteSetUp());
  ScratchDir dir;
  const std::string alone = (dir / "alone.db").string();
  ASSERT_EQ(Harvest(CrawlArgs(server, alone, {"--parallel", "4", "--host-delay", "0"})).status, 0);
  const std::vector<std::string> expected = ExportedRows(alone, server);

  server.ClearRequests();
  const std::vector<std::string> args = CrawlArgs(server, shared, {"--host-delay", "300"});
  // All four at once: one of them makes the file.
  std::vector<std::unique_ptr<QProcess>> workers;
  for (int i = 0; i < 4; ++i) workers.push_back(StartHarvest(args));
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() >= 8; }, 60000));
  ::kill(static_cast<pid_t>(workers[0]->processId()), SIGKILL);
  ::kill(static_cast<pid_t>(workers[1]->processId()), SIGSTOP);
  // Past its three-second lease: the others take its page.
  WaitUntil([] { return false; }, 4500);
  ::kill(static_cast<pid_t>(workers[1]->processId()), SIGCONT);
  EXPECT_EQ(Finished(*workers[0]).status, -1);
  for (int i = 1; i < 4; ++i) {
    const ToolRun run = Finished(*workers[i]);
    EXPECT_EQ(run.status, 0) << i << ": " << run.err;
  }

  EXPECT_EQ(StatusCounts(shared), kEveryPageDone);
  EXPECT_EQ(ExportedRows(shared, server), expected);
  // Each address loaded once, but the pages the killed and the stopped worker
  // held, loaded once more by another.
  const std::vector<RecordedRequest> requests = server.Requests();
  const std::map<std::string, int> loads = LoadCounts(requests);
  std::size_t again = 0;
  for (const auto& [page, count] : loads) {
    EXPECT_LE(count, 2) << page;
    again += count == 2;
  }
  EXPECT_LE(again, 2u);
  EXPECT_EQ(loads.size(), static_cast<std::size_t>(kShopPages));
  // The stopped worker's request for its page leaves whenever it runs again,
  // whatever the frontier has leased meanwhile: the host delay holds between
  // the pages loaded once.
  std::vector<RecordedRequest> loadedOnce;
  for (const RecordedRequest& request : requests) {
    if (loads.at(request.host + request.target.toStdString()) == 1) loadedOnce.push_back(request);
  }
  const ClosestHostLoads closest = ClosestLoadsOfAHost(loadedOnce);
  EXPECT_GE(closest.ms, 300 - kRequestJitterMs) << closest.which;
}

TEST(StoredCrawl, FourWorkersShareOneFrontierFileThoughOneIsKilledAndOneStopped) {
  ScratchDir dir;
  FourWorkersShareOneCrawlThoughOneIsKilledAndOneStopped((dir / "shared.db").string());
}

TEST(StoredCrawl, FourWorkersShareOnePostgresCrawlThoughOneIsKilledAndOneStopped) {
  ThrowawayPostgres& server = ThrowawayPostgres::Shared();
  FourWorkersShareOneCrawlThoughOneIsKilledAndOneStopped(server.Uri(server.NewDatabase()));
}

}  // namespace
}  // namespace sarvex::test
