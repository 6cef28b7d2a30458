// sarvex-harvest, the harvester without a window, run as a program on fixture
// pages: local files and pages of the fixture server, a bounded crawl, and its
// answers to bad command lines and pages that cannot be loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/line_file.h"
#include "support/fixture_server.h"
#include "support/fixtures.h"

namespace sarvex::test {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun Harvest(const std::vector<std::string>& args) {
  QProcess process;
  process.setProgram(QCoreApplication::applicationDirPath() + "/sarvex-harvest");
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  process.setArguments(list);
  process.start();
  ToolRun run;
  if (!process.waitForStarted(30000) || !process.waitForFinished(180000)) {
    run.err = "sarvex-harvest did not run: " + process.errorString().toStdString();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

std::string Page(const char* name) { return FixturePath(std::string("pages/") + name).string(); }

TEST(HarvestTool, AFixtureFileGivesItsLinesAndTheExportsCsv) {
  ScratchDir dir;
  const ToolRun run = Harvest({"--links", "--mail", "--digits", "--contacts", "--csv",
                               (dir / "contacts.csv").string(), Page("harvest_contacts.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string jobLines =
      "info@example.cn\nsales@hzjx.example.cn\n"
      "0571-11112222\n0571-11112223\n13800001111\n0574-33334444\n";
  EXPECT_EQ(run.out,
            "file:///company/1\nfile:///company/2\nfile:///news/3\nmailto:info@example.cn\n" +
                jobLines + jobLines);  // the source file's jobs, then the text file's
  std::string csv;
  ASSERT_TRUE(ReadWholeFile(dir / "contacts.csv", csv));
  EXPECT_EQ(csv, LoadFixture("harvest_contacts_expected.csv"));
}

TEST(HarvestTool, PagesOfTheServerWithWordsDelimitersAndAFileForTheLines) {
  FixtureServer server;
  ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "lines.txt", "old\r\n"));
  const ToolRun run =
      Harvest({"--links", "--include", "company", "--link-text", "某某", "--delimited", "--begin",
               "联系我们 (", "--end", ")", "--content", "--output", (dir / "lines.txt").string(),
               server.Address("/s?fixture=harvest_contacts")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string lines;
  ASSERT_TRUE(ReadWholeFile(dir / "lines.txt", lines));
  const std::string base = "http://" + server.Host().toStdString();
  EXPECT_EQ(lines,
            "old\r\n" + base + "/company/1\r\n" + base + "/company/2\r\ninfo@example.cn\r\n");
}

TEST(HarvestTool, ACrawlIsBoundedByItsPageCount) {
  FixtureServer server;
  const std::string start = server.Address("/site?fixture=crawl_index");
  ToolRun run = Harvest({"--crawl", "--max-pages", "2", "--k1", "fixture=crawl", start});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server.Requests().size(), 2u);

  server.ClearRequests();
  run = Harvest({"--crawl", "--max-pages", "50", "--k1", "fixture=crawl", "--digits", start});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> targets;
  for (const RecordedRequest& request : server.Requests()) {
    targets.push_back(request.target.toStdString());
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"/site?fixture=crawl_index", "/site?fixture=crawl_a",
                                               "/site?fixture=crawl_b", "/site?fixture=crawl_c"}));
  // The start page's number, from its source file and its text file.
  EXPECT_EQ(run.out, "0571-55556666\n0571-55556666\n");
}

TEST(HarvestTool, BadCommandLinesAndPagesThatCannotBeLoaded) {
  ToolRun run = Harvest({"--max-pages", "3", Page("crawl_a.html")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--max-pages belongs to --crawl"), std::string::npos) << run.err;
  run = Harvest({"--crawl", "http://127.0.0.1:9/"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--crawl needs --max-pages"), std::string::npos) << run.err;
  run = Harvest({"--links", "--nonsense"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unknown option --nonsense"), std::string::npos) << run.err;
  run = Harvest({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: sarvex-harvest"), std::string::npos);

  run = Harvest({"--links", "--timeout", "20", "http://127.0.0.1:9/", "no-such-page.html"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot load http://127.0.0.1:9/"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("cannot load no-such-page.html: no such file"), std::string::npos);
  EXPECT_NE(run.err.find("no page could be loaded"), std::string::npos);

  // One page loaded is enough for success; the other is reported.
  run = Harvest({"--links", "no-such-page.html", Page("crawl_b.html")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file:///site?fixture=crawl_c\n");
}

}  // namespace
}  // namespace sarvex::test
