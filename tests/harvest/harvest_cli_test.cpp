/*
 * Checks ParseHarvestCommand, which turns an argument list into a HarvestCommand or refuses it
 * with an error text. Each test passes arguments through the helpers Parse or Error and then
 * checks the options, engine, output and crawl fields. Parse expects a command and Error expects a
 * refusal, and each fails the test when the other outcome comes back. HostDelayOf,
 * HarvestCommandUsageProblem and HarvestCommandHelp are checked on top of parsed commands.
 */
#include "harvest/harvest_cli.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

// Prints the parser's error on a refusal and returns a default HarvestCommand, so the test goes on
// to fail its field checks instead of reading an empty optional.
HarvestCommand Parse(const std::vector<std::string>& args) {
  HarvestCommandResult result = ParseHarvestCommand(args);
  EXPECT_TRUE(result.command) << result.error;
  return result.command.value_or(HarvestCommand{});
}

// Returns the refusal's reason. If the arguments parse, the EXPECT marks the failure and whatever
// the error field holds is returned.
std::string Error(const std::vector<std::string>& args) {
  const HarvestCommandResult result = ParseHarvestCommand(args);
  EXPECT_FALSE(result.command);
  return result.error;
}

TEST(HarvestCommand, FlagsSetTheOptionsOfTheSettingsPage) {
  const HarvestCommand c = Parse({"--links",
                                  "--include",
                                  "新闻",
                                  "--include=b",
                                  "--exclude",
                                  "x",
                                  "--link-text",
                                  "t",
                                  "a.html",
                                  "--delimited",
                                  "--begin",
                                  "[",
                                  "--end=]",
                                  "--double-byte",
                                  "--single-byte",
                                  "--mail",
                                  "--separator",
                                  "#",
                                  "--digits",
                                  "--min-digits",
                                  "3",
                                  "--max-digits",
                                  "9",
                                  "--contacts",
                                  "--contact-rules",
                                  "original",
                                  "--engine-tag",
                                  "11",
                                  "--output",
                                  "out.txt",
                                  "--csv",
                                  "-",
                                  "--gbk",
                                  "--timeout",
                                  "5",
                                  "--",
                                  "--odd-name.html"});
  // Everything after "--" is an input even when it starts with dashes, and inputs keep their
  // command-line order.
  EXPECT_EQ(c.inputs, (std::vector<std::string>{"a.html", "--odd-name.html"}));
  const HarvestOptions& o = c.options;
  EXPECT_TRUE(o.links && o.delimited && o.doubleByte && o.singleByte && o.mail && o.digits &&
              o.contacts);
  // The option holds the argument converted by Gbk, not the text as given.
  EXPECT_EQ(o.include1, Gbk("新闻"));
  EXPECT_EQ(o.include2, "b");
  // One --exclude fills the first slot and clears the second, which otherwise holds "search".
  EXPECT_EQ(o.exclude1, "x");  // the defaults are replaced
  EXPECT_EQ(o.exclude2, "");
  EXPECT_EQ(o.linkText, "t");
  EXPECT_EQ(o.begin, "[");
  EXPECT_EQ(o.end, "]");
  EXPECT_EQ(o.separator, '#');
  EXPECT_EQ(o.minDigits, 3);
  EXPECT_EQ(o.maxDigits, 9);
  EXPECT_EQ(o.contactRules, ContactRules::Original);
  EXPECT_TRUE(o.saveSource && o.saveContent);  // nothing chosen: both, as on the page
  // Tag 11, the top of the 0 to 11 range, selects EngineId::PeopleSearch.
  EXPECT_EQ(c.engine, EngineId::PeopleSearch);
  EXPECT_EQ(c.outputFile, "out.txt");
  EXPECT_EQ(c.csvFile, "-");
  EXPECT_TRUE(c.gbkOutput);
  EXPECT_EQ(c.timeoutSeconds, 5);
  EXPECT_FALSE(c.crawl);
}

TEST(HarvestCommand, DefaultsAndChosenPageFiles) {
  HarvestCommand c = Parse({"page.html"});
  EXPECT_EQ(c.options.exclude1, "google");
  EXPECT_EQ(c.options.exclude2, "search");
  EXPECT_FALSE(c.options.saveSource || c.options.saveContent);
  EXPECT_EQ(c.options.contactRules, ContactRules::Labelled);
  // Giving --content with a harvesting switch saves only the content. With a switch and no
  // page-file choice, the first test shows that both are saved.
  c = Parse({"--digits", "--content", "page.html"});
  EXPECT_FALSE(c.options.saveSource);
  EXPECT_TRUE(c.options.saveContent);
}

// --k1 to --k4 fill the crawl filters' two include and two exclude slots. An empty value, as for
// --k3, is accepted and leaves that slot empty.
TEST(HarvestCommand, Crawl) {
  const HarvestCommand c = Parse({"--crawl", "--max-pages", "20", "--k1", "Site", "--k2", "b",
                                  "--k3", "", "--k4", "y", "http://a.test/"});
  EXPECT_TRUE(c.crawl);
  EXPECT_EQ(c.maxPages, 20);
  EXPECT_EQ(c.filters.include1, "Site");
  EXPECT_EQ(c.filters.include2, "b");
  EXPECT_EQ(c.filters.exclude1, "");
  EXPECT_EQ(c.filters.exclude2, "y");
  // --engine takes a name such as "360" or "Baidu". --engine-tag 0 selects no engine, and
  // --engines alone needs no address.
  EXPECT_EQ(Parse({"--engine", "360", "a"}).engine, EngineId::So360);
  EXPECT_EQ(Parse({"--engine", "Baidu", "a"}).engine, EngineId::Baidu);
  EXPECT_EQ(Parse({"--engine-tag", "0", "a"}).engine, std::nullopt);
  EXPECT_TRUE(Parse({"--engines"}).listEngines);
  // Without --k flags the crawl filters keep their defaults. The "=value" form works for
  // --max-pages as it does for other flags.
  const HarvestCommand defaults = Parse({"--crawl", "--max-pages=1", "http://a.test/"});
  EXPECT_EQ(defaults.filters.include1, "baidu");
  EXPECT_EQ(defaults.filters.exclude1, "velmar");
}

// Without --frontier the crawl keeps these defaults: crawl name "default", one worker, 60-second
// leases and 3 attempts.
TEST(HarvestCommand, CrawlFrontierFlags) {
  HarvestCommand c = Parse({"--crawl", "--max-pages", "5", "http://a.test/"});
  EXPECT_EQ(c.frontier, "");
  EXPECT_EQ(c.crawlName, "default");
  EXPECT_EQ(c.parallel, 1);
  EXPECT_EQ(c.leaseSeconds, 60);
  EXPECT_EQ(c.maxAttempts, 3);
  EXPECT_EQ(HostDelayOf(c), 0);  // in memory: today's pace

  c = Parse({"--crawl", "--max-pages", "5", "--frontier", "postgresql://u:secret@h/db",
             "--crawl-name", "目录", "--parallel", "4", "--lease=3", "--max-attempts", "1",
             "http://a.test/"});
  EXPECT_EQ(c.frontier, "postgresql://u:secret@h/db");
  EXPECT_EQ(c.crawlName, "目录");
  EXPECT_EQ(c.parallel, 4);
  EXPECT_EQ(c.leaseSeconds, 3);
  EXPECT_EQ(c.maxAttempts, 1);
  EXPECT_EQ(HostDelayOf(c), 1000);  // a stored frontier may be shared: a polite default
  // An explicit --host-delay 0 overrides the 1000 ms default that a stored frontier gets.
  EXPECT_EQ(HostDelayOf(Parse({"--crawl", "--max-pages", "5", "--frontier", "f.db",
                               "--host-delay", "0", "http://a.test/"})),
            0);

  // Reading a stored crawl needs no address and no harvesting switch.
  c = Parse({"--frontier", "f.db", "--status"});
  EXPECT_TRUE(c.status);
  // An empty string from HarvestCommandUsageProblem means the parsed command is usable as it
  // stands.
  EXPECT_EQ(HarvestCommandUsageProblem(c), "");
  c = Parse({"--frontier", "f.db", "--crawl-name", "b", "--export", "out.csv"});
  EXPECT_EQ(c.exportFile, "out.csv");
  EXPECT_EQ(c.crawlName, "b");
  EXPECT_EQ(HarvestCommandUsageProblem(c), "");
}

// Each case pairs an argument list with a fragment that must appear in the error, so the wording
// around the fragment may change. The cases cover missing values, out-of-range numbers and flags
// given without the mode they belong to.
TEST(HarvestCommand, BadCommandLinesAreRefusedWithAReason) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "no address or file given"},
      {{"--links"}, "no address or file given"},
      {{"--bogus", "a"}, "unknown option --bogus"},
      {{"a", "--include"}, "--include needs a value"},
      {{"--include", "1", "--include", "2", "--include", "3", "a"}, "twice at most"},
      {{"--min-digits", "21", "a"}, "0 to 20"},
      {{"--max-digits", "x", "a"}, "0 to 100"},
      {{"--engine-tag", "12", "a"}, "0 to 11"},
      {{"--separator", "ab", "a"}, "one single-byte character"},
      {{"--separator", "中", "a"}, "one single-byte character"},
      {{"--crawl", "a"}, "--crawl needs --max-pages N"},
      {{"--crawl", "--max-pages", "0", "a"}, "at least 1"},
      {{"--crawl", "--max-pages", "3", "a", "b"}, "one start address"},
      {{"--max-pages", "3", "a"}, "--max-pages belongs to --crawl"},
      {{"--links=yes", "a"}, "--links takes no value"},
      {{"--timeout", "0", "a"}, "seconds"},
      {{"--contact-rules", "new", "a"}, "enhanced or original"},
      {{"--engine", "altavista", "a"}, "--engines lists them"},
      {{"--crawl", "--max-pages", "3", "--parallel", "0", "a"}, "from 1 to 32"},
      {{"--crawl", "--max-pages", "3", "--parallel", "33", "a"}, "from 1 to 32"},
      {{"--crawl", "--max-pages", "3", "--lease", "0", "a"}, "seconds from 1"},
      {{"--crawl", "--max-pages", "3", "--max-attempts", "x", "a"}, "from 1 to 100"},
      {{"--crawl", "--max-pages", "3", "--host-delay", "-1", "a"}, "milliseconds"},
      {{"--crawl", "--max-pages", "3", "--frontier", "", "a"}, "--frontier needs a file name"},
      {{"--crawl", "--max-pages", "3", "--crawl-name=", "a"}, "--crawl-name needs a name"},
      {{"--parallel", "2", "a"}, "--parallel belongs to --crawl"},
      {{"--lease", "5", "a"}, "--lease belongs to --crawl"},
      {{"--frontier", "f.db", "a"}, "--frontier belongs to --crawl, --status or --export"},
      {{"--crawl-name", "n", "a"}, "--crawl-name belongs to --crawl or --export"},
      {{"--status"}, "--status needs --frontier"},
      {{"--export", "-"}, "--export needs --frontier"},
      {{"--export", ""}, "--export needs a file name"},
      {{"--frontier", "f.db", "--status", "--export", "-"}, "one at a time"},
      {{"--frontier", "f.db", "--status", "http://a.test/"}, "runs no crawl: give no address"},
      {{"--frontier", "f.db", "--export", "-", "--crawl", "--max-pages", "1", "http://a.test/"},
       "--export runs no crawl: leave out --crawl"},
      {{"--frontier", "f.db", "--status", "--crawl-name", "n"}, "leave out --crawl-name"},
      {{"--frontier", "f.db", "--status", "--parallel", "2"}, "--parallel belongs to --crawl"},
  };
  for (const auto& [args, reason] : cases) {
    // Error runs a second time only to print the whole message when the fragment is missing.
    EXPECT_NE(Error(args).find(reason), std::string::npos) << Error(args);
  }
  // --help and --version parse without an address. The help text must name at least --version and
  // --max-pages.
  EXPECT_TRUE(ParseHarvestCommand({"--help"}).command->help);
  EXPECT_TRUE(ParseHarvestCommand({"--version"}).command->version);
  EXPECT_NE(HarvestCommandHelp().find("--version"), std::string::npos);
  EXPECT_NE(HarvestCommandHelp().find("--max-pages"), std::string::npos);
}

}  // namespace
}  // namespace sarvex
