/*
 * These tests check the deep-crawl rules on hand-built page snapshots, with no browser involved.
 * They cover: the case-insensitive line lists that hold the queue and the visited addresses; the
 * include and exclude word rule on decoded link addresses; which links get queued; how the next
 * address is taken; and the timer tick. QueueCrawlLinks fills the queue of a shared CrawlLists,
 * and TakeNextCrawlAddress moves addresses from it into visited. CrawlStep combines harvesting a
 * page, queuing its links and taking the next address. The last test walks the small site in
 * crawl_site.h, feeding each returned address back in until CrawlStep returns nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "harvest/deep_crawl.h"
#include "tests/harvest/crawl_site.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

// Only address, body text and links are set; other members keep their defaults.
PageSnapshot Page(std::string address, std::vector<PageLink> links, std::string text = "") {
  PageSnapshot page;
  page.address = std::move(address);
  page.bodyText = std::move(text);
  page.links = std::move(links);
  return page;
}

TEST(CrawlLineList, MembershipIgnoresLetterCaseAndFollowsChanges) {
  CrawlLineList list;
  list.Append("http://A.test/X");
  list.Append("http://b.test/");
  // An address that differs from an earlier one only in case is still appended, so the list holds
  // two spellings.
  list.Append("http://a.test/x");
  EXPECT_TRUE(list.Contains("HTTP://a.TEST/x"));
  // Contains compares whole lines, so a prefix of a stored line does not match.
  EXPECT_FALSE(list.Contains("http://a.test/"));
  EXPECT_EQ(list.TakeFirst(), "http://A.test/X");
  EXPECT_TRUE(list.Contains("http://a.test/x"));  // the second spelling is still there
  // Assign replaces every line and its membership. Lines gives lines back in their stored
  // spelling, while Contains ignores case.
  list.Assign({"one", "Two"});
  EXPECT_FALSE(list.Contains("http://b.test/"));
  EXPECT_TRUE(list.Contains("two"));
  EXPECT_EQ(list.Lines(), (Lines{"one", "Two"}));
  list.Clear();
  // An empty list gives nullopt rather than an empty string.
  EXPECT_EQ(list.TakeFirst(), std::nullopt);
  EXPECT_FALSE(list.Contains("one"));
}

TEST(CrawlLineList, TellsItsListenerOfEveryChange) {
  // Each callback is logged as a short token so the whole sequence compares in one check.
  struct Recorder : CrawlLineListener {
    Lines events;
    void LineAppended(const std::string& line) override { events.push_back("+" + line); }
    void FirstLineRemoved() override { events.push_back("-"); }
    void LinesReplaced() override { events.push_back("="); }
  } recorder;
  CrawlLineList list;
  list.SetListener(&recorder);
  list.Append("a");
  list.TakeFirst();
  list.TakeFirst();  // empty: nothing to tell
  list.Assign({"b"});
  list.Clear();
  // Assign and Clear both report LinesReplaced, so five calls give four events.
  EXPECT_EQ(recorder.events, (Lines{"+a", "-", "=", "="}));
}

struct WordCase {
  const char* name;
  CrawlFilters filters;
  std::string address;
  bool passes;
};

// Exclude words default to velmar, which CrawlFilters{} also excludes (see the third row), so
// tests that change only include words keep that exclusion.
CrawlFilters Filters(std::string include1, std::string include2, std::string exclude1 = "velmar",
                     std::string exclude2 = "velmar") {
  CrawlFilters f;
  f.include1 = std::move(include1);
  f.include2 = std::move(include2);
  f.exclude1 = std::move(exclude1);
  f.exclude2 = std::move(exclude2);
  return f;
}

TEST(CrawlRules, WordRule) {
  // Read together, the rows fix the rule. Include words are lower-cased but not trimmed, and an
  // all-blank word sets no condition. Both include words must occur. Exclude words are used as
  // typed, and an empty one excludes nothing. The address is percent-decoded and lower-cased
  // first, so %4Eews becomes news and matches NEWS lower-cased.
  const WordCase cases[] = {
      {"defaults: baidu needed", CrawlFilters{}, "http://www.baidu.test/s", true},
      {"defaults: other hosts not", CrawlFilters{}, "http://www.example.test/", false},
      {"defaults: velmar excluded", CrawlFilters{}, "http://baidu.test/velmar", false},
      {"include words are lower-cased", Filters("BAIDU", ""), "http://www.baidu.test/", true},
      {"both include words needed", Filters("baidu", "news"), "http://baidu.test/", false},
      {"both include words present", Filters("baidu", "news"), "http://news.baidu.test/", true},
      {"only the second include word", Filters("", "news"), "http://news.test/", true},
      {"blank include words set no condition", Filters("  ", ""), "http://any.test/", true},
      {"an include word is matched untrimmed", Filters(" baidu", ""), "http://baidu.test/", false},
      {"exclude words as typed: a capital never matches", Filters("", "", "Velmar", ""),
       "http://velmar.test/", true},
      {"an empty exclude word excludes nothing", Filters("", "", "", ""), "http://x.test/", true},
      {"the second exclude word", Filters("", "", "", "ads"), "http://ads.test/", false},
      // Chinese words meet the decoded address: a UTF-8 path, a GBK query.
      {"a Chinese include word in a UTF-8 path", Filters(Gbk("公司"), ""),
       "http://a.test/%E5%85%AC%E5%8F%B8/1", true},
      {"a Chinese include word in a GBK query", Filters(Gbk("公司"), ""),
       "http://a.test/s?q=%B9%AB%CB%BE", true},
      {"a Chinese exclude word in the decoded address", Filters("", "", Gbk("广告"), ""),
       "http://a.test/%E5%B9%BF%E5%91%8A/", false},
      {"a Chinese word the address lacks", Filters(Gbk("新闻"), ""),
       "http://a.test/%E5%85%AC%E5%8F%B8/", false},
      {"an include word with a capital meets the lower-cased address", Filters("NEWS", ""),
       "http://a.test/%4Eews", true},
      // 丄 is 0x81 0x41 in GBK: its second byte is a capital A and must stay so.
      {"a word whose GBK second byte is a capital letter", Filters(Gbk("丄"), ""),
       "http://a.test/s?q=%81A", true},
  };
  for (const WordCase& c : cases) {
    // LinkAddress wraps the string for the rule, and the row's name becomes the failure message.
    EXPECT_EQ(CrawlLinkWordsPass(LinkAddress(c.address), c.filters), c.passes) << c.name;
  }
}

TEST(CrawlRules, OnlyHttpAndHttpsAddressesAreCrawlable) {
  EXPECT_TRUE(IsCrawlableAddress("http://a.test/"));
  EXPECT_TRUE(IsCrawlableAddress("https://a.test/"));
  for (const char* address :
       {"file:///etc/passwd", "ftp://a.test/", "mailto:a@b.test", "data:text/html,x", "about:blank",
        "chrome://settings", "view-source:http://a.test/", "", "http:/a.test", "/relative"}) {
    EXPECT_FALSE(IsCrawlableAddress(address)) << address;
  }
}

TEST(CrawlRules, LinksAreQueuedAsWrittenOnceAndNeverTwice) {
  CrawlLists lists;
  lists.visited.Append("http://Seen.test/");
  lists.queue.Append("http://queued.test/");
  const PageSnapshot page = Page("http://start.test/", {{"HTTP://New.test/A", "x"},
                                                        {"http://new.test/a", "again"},
                                                        {"http://seen.test/", ""},
                                                        {"http://QUEUED.test/", ""},
                                                        {"file:///home/user/secret.txt", ""},
                                                        {"FILE:///etc/passwd", ""},
                                                        {"javascript:go('http://js.test/')", ""},
                                                        {"https://secure.test/", ""},
                                                        {"ftp://files.test/", ""}});
  // Empty include words let every host through, so only the scheme check and duplicates decide.
  CrawlFilters filters = Filters("", "");
  QueueCrawlLinks(page, filters, lists);
  EXPECT_EQ(lists.queue.Lines(),
            (Lines{"http://queued.test/", "HTTP://New.test/A", "https://secure.test/"}));
  EXPECT_EQ(lists.visited.Lines(), Lines{"http://Seen.test/"});
}

TEST(CrawlRules, LinkTextWordAndPumps) {
  CrawlLists lists;
  CrawlFilters filters = Filters("", "");
  // Only links whose text contains the word are kept, yet c, with empty text, is queued too.
  filters.linkText = Gbk("下一");
  int pumps = 0;
  ScopedEventPump pump([&] { ++pumps; }, std::chrono::milliseconds(0));
  QueueCrawlLinks(Page("http://s.test/", {{"http://a.test/", Gbk("下一页")},
                                          {"http://b.test/", Gbk("上一页")},
                                          {"http://c.test/", ""},
                                          {"javascript:x", ""},
                                          {"file:///x", ""}}),
                  filters, lists);
  EXPECT_EQ(lists.queue.Lines(), (Lines{"http://a.test/", "http://c.test/"}));
  EXPECT_EQ(pumps, 3);  // a, c and the file link reached the word rule
}

TEST(CrawlRules, TheNextAddressSkipsVisitedAndBlankOnesAndIsMarkedVisited) {
  CrawlLists lists;
  // The blank line and the address already visited in other case are skipped and removed from the
  // queue. Only the returned address is appended to visited.
  lists.queue.Assign({"http://a.test/", " ", "http://b.test/", "http://c.test/"});
  lists.visited.Assign({"HTTP://A.TEST/"});
  EXPECT_EQ(TakeNextCrawlAddress(lists), "http://b.test/");
  EXPECT_EQ(lists.queue.Lines(), Lines{"http://c.test/"});
  EXPECT_EQ(lists.visited.Lines(), (Lines{"HTTP://A.TEST/", "http://b.test/"}));
  EXPECT_EQ(TakeNextCrawlAddress(lists), "http://c.test/");
  // An empty queue gives nullopt.
  EXPECT_EQ(TakeNextCrawlAddress(lists), std::nullopt);
}

TEST(CrawlRules, TimerTick) {
  CrawlLists lists;
  lists.queue.Assign({"http://a.test/"});
  // With the first flag set the tick ends the crawl and navigates nowhere, even with an address
  // queued.
  CrawlTick stopped = CrawlTimerTick(true, true, lists);
  EXPECT_FALSE(stopped.keepRunning);
  EXPECT_FALSE(stopped.navigateTo);
  // With the second flag clear it keeps running but leaves the queue alone, so the size stays 1.
  CrawlTick idle = CrawlTimerTick(false, false, lists);
  EXPECT_TRUE(idle.keepRunning);
  EXPECT_FALSE(idle.navigateTo);
  EXPECT_EQ(lists.queue.Size(), 1u);
  CrawlTick moving = CrawlTimerTick(false, true, lists);
  EXPECT_TRUE(moving.keepRunning);
  EXPECT_EQ(moving.navigateTo, "http://a.test/");
  // Once the queue is empty the tick still keeps running.
  EXPECT_TRUE(CrawlTimerTick(false, true, lists).keepRunning);
}

class ThrowingSink : public CollectingHarvestSink {
 public:
  // Every emitted line throws, to show that CrawlStep survives a failing harvest.
  void EmitLine(std::string) override { throw std::runtime_error("broken"); }
};

TEST(CrawlStep, RecordsTheAddressHarvestsAndMovesOnEvenWhenTheHarvestFails) {
  test::ScratchDir dir;
  PageFiles files(dir.path());
  CrawlLists lists;
  HarvestOptions options;
  options.saveContent = true;
  options.delimited = true;
  // Delimited harvesting of the body x(y)z yields the single line y.
  const PageSnapshot page = Page("http://Start.test/", {{"http://next.test/", ""}}, "x(y)z");
  CollectingHarvestSink sink;
  // With the fourth argument true the page's link is queued and returned at once. The page
  // address, as written, and the returned address both join visited.
  EXPECT_EQ(CrawlStep(page, options, Filters("", ""), true, files, sink, lists),
            "http://next.test/");
  EXPECT_EQ(sink.lines, Lines{"y"});
  EXPECT_EQ(lists.visited.Lines(), (Lines{"http://Start.test/", "http://next.test/"}));

  ThrowingSink broken;
  lists.queue.Assign({"http://later.test/"});
  // The throwing sink does not stop the step, which still returns the next queued address.
  EXPECT_EQ(CrawlStep(page, options, Filters("", ""), true, files, broken, lists),
            "http://later.test/");
  EXPECT_EQ(files.TempFileCounter(), 4u);

  lists.queue.Assign({"http://later2.test/"});
  // With the fourth argument false nothing is taken: the result is nullopt and the queued address
  // stays.
  EXPECT_EQ(CrawlStep(page, options, Filters("", ""), false, files, sink, lists), std::nullopt);
  EXPECT_EQ(lists.queue.Lines(), Lines{"http://later2.test/"});
}

TEST(CrawlStep, ContactsOfAPageWithoutTheMarkerAreOneBlock) {
  test::ScratchDir dir;
  PageFiles files(dir.path());
  CrawlLists lists;
  HarvestOptions options;
  options.contacts = true;
  CollectingHarvestSink sink;
  // The yahoo fixture has no "快照": one block, one record.
  CrawlStep(Page("http://s.test/", {}, test::LoadFixture("harvest_marker_yahoo.txt")), options,
            CrawlFilters{}, false, files, sink, lists);
  EXPECT_EQ(sink.contacts.size(), 1u);
  // Cleared between the two pages so each count covers one page.
  sink.contacts.clear();
  CrawlStep(Page("http://s.test/", {}, test::LoadFixture("harvest_marker_snapshot.txt")), options,
            CrawlFilters{}, false, files, sink, lists);
  // The fixture containing the marker splits into two blocks, giving two records.
  EXPECT_EQ(sink.contacts.size(), 2u);
}

// Every page of a small site is loaded once and the crawl stops when the queue
// runs out.
TEST(CrawlStep, ASiteIsCrawledOncePerPageUntilTheQueueRunsOut) {
  test::ScratchDir dir;
  PageFiles files(dir.path());
  CrawlLists lists;
  CollectingHarvestSink sink;
  // The site's word as the first include word keeps elsewhere.test out of the queue.
  const CrawlFilters filters = Filters("site.test", "");
  std::vector<std::string> loaded;
  std::optional<std::string> next = test::kCrawlSiteOrder.front();
  // Each returned address is fed back in as the next page; the cap of 20 loads ends the loop if
  // the crawl ever cycles.
  while (next && loaded.size() < 20) {
    loaded.push_back(*next);
    const auto page = test::kCrawlSite.find(*next);
    // An address outside the fake site means a link was followed that should not have been.
    ASSERT_NE(page, test::kCrawlSite.end()) << *next;
    next =
        CrawlStep(Page(*next, page->second), HarvestOptions{}, filters, true, files, sink, lists);
  }
  // Matching the order exactly shows each page loaded once, despite the cycles, the start link in
  // other case and the local file link.
  EXPECT_EQ(loaded, test::kCrawlSiteOrder);
  EXPECT_TRUE(lists.queue.Empty());
}

}  // namespace
}  // namespace sarvex
