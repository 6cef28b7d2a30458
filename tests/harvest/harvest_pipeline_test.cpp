/*
 * Checks that HarvestPipeline tags everything it hands its outlet with a HarvestSource saying
 * where the page came from. KeepingOutlet records each emitted line, job start and contact record,
 * pushing the source it was given with each one. The fixture builds the pipeline over a scratch
 * directory's page files and that outlet, with contacts switched on. Engine pages, test-address
 * pages, crawled pages and job lines each get their own check.
 */
#include "harvest/harvest_pipeline.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "search/search_engine_table.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

// Keeps what arrives with the source it came with.
class KeepingOutlet : public HarvestOutlet {
 public:
  // StartJob and AddContact also push onto sources, so its indexes do not line up with lines or
  // contacts; tests read sources whole or from the back.
  void EmitLine(std::string line, const HarvestSource& source) override {
    lines.push_back(std::move(line));
    sources.push_back(source);
  }
  void StartJob(const HarvestJob&, const HarvestSource& source) override {
    sources.push_back(source);
  }
  void AddContact(ContactRecord record, const HarvestSource& source) override {
    contacts.push_back(std::move(record));
    sources.push_back(source);
  }
  std::vector<std::string> lines;
  std::vector<ContactRecord> contacts;
  std::vector<HarvestSource> sources;
};

PageSnapshot PageOf(std::string text, std::string address = "http://r.test/s?wd=x") {
  PageSnapshot page;
  page.address = std::move(address);
  page.bodyText = std::move(text);
  return page;
}

class HarvestPipelineTest : public testing::Test {
 protected:
  HarvestPipelineTest() { options.contacts = true; }
  test::ScratchDir dir;
  PageFiles files{dir.path()};
  KeepingOutlet outlet;
  // Members are built in declaration order, so dir, files and outlet exist before the pipeline
  // that takes them.
  HarvestPipeline pipeline{files, outlet};
  HarvestOptions options;
  const SearchEngineTable engines = SearchEngineTable::Default();
};

// An engine's page is cut into contact blocks as its row says, and everything
// it yields names the engine, its caption and the keyword searched for.
TEST_F(HarvestPipelineTest, AnEnginePageIsCutByItsRowAndNamesItsSearch) {
  const PageSnapshot page = PageOf(test::LoadFixture("harvest_marker_bing.txt"));
  const SearchEngine* bing = engines.Engine(EngineId::Bing);
  pipeline.HarvestResultPage(page, {HarvestSourceKind::Engine, bing, Gbk("机械")}, options);
  EXPECT_EQ(outlet.contacts.size(), 2u);
  ASSERT_FALSE(outlet.sources.empty());
  for (const HarvestSource& s : outlet.sources) {
    EXPECT_EQ(s.kind, HarvestSourceKind::Engine);
    // The Bing row of the default engine table carries number 6, the same tag the tool's marker
    // test uses.
    EXPECT_EQ(s.engineNumber, 6);
    EXPECT_EQ(s.engineCaption, bing->caption);
    EXPECT_EQ(s.keyword, Gbk("机械"));
    EXPECT_EQ(s.address, page.address);
    // Only positivity is checked, since the stamp is taken when the harvest runs.
    EXPECT_GT(s.time, 0);
  }
}

TEST_F(HarvestPipelineTest, PagesOfNoEngineAndCrawledPagesSayWhereTheyCameFrom) {
  const PageSnapshot page = PageOf(test::LoadFixture("harvest_marker_snapshot.txt"));
  // With no engine and an empty keyword, the source must report engine number 0 and an empty
  // caption.
  pipeline.HarvestResultPage(page, {HarvestSourceKind::TestAddress, nullptr, {}}, options);
  ASSERT_EQ(outlet.contacts.size(), 2u);
  EXPECT_EQ(outlet.sources.back().kind, HarvestSourceKind::TestAddress);
  EXPECT_EQ(outlet.sources.back().engineNumber, 0);
  EXPECT_TRUE(outlet.sources.back().engineCaption.empty());

  // Clearing the outlet leaves only the crawl's sources, so back() reads one of them.
  outlet = {};
  CrawlLists lists;
  pipeline.CrawlPage(page, options, CrawlFilters{}, false, lists);
  ASSERT_FALSE(outlet.sources.empty());
  EXPECT_EQ(outlet.sources.back().kind, HarvestSourceKind::Crawl);
  // The crawled page's address is recorded as visited exactly once.
  EXPECT_EQ(lists.visited.Lines(), std::vector<std::string>{page.address});
}

TEST_F(HarvestPipelineTest, JobLinesKeepTheSourceOfTheirPage) {
  HarvestSource source;
  source.kind = HarvestSourceKind::Page;
  source.address = "file:///p.html";
  FoundLines lines;
  lines.Add("a");
  lines.Add("b");
  pipeline.EmitJobLines(lines, source);
  EXPECT_EQ(outlet.lines, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(outlet.sources.size(), 2u);
  // The second line's source compares equal to the one passed in, so it arrives unchanged.
  EXPECT_EQ(outlet.sources[1], source);
}

}  // namespace
}  // namespace sarvex
