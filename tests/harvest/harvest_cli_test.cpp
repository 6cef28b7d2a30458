#include "harvest/harvest_cli.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

HarvestCommand Parse(const std::vector<std::string>& args) {
  HarvestCommandResult result = ParseHarvestCommand(args);
  EXPECT_TRUE(result.command) << result.error;
  return result.command.value_or(HarvestCommand{});
}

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
  EXPECT_EQ(c.inputs, (std::vector<std::string>{"a.html", "--odd-name.html"}));
  const HarvestOptions& o = c.options;
  EXPECT_TRUE(o.links && o.delimited && o.doubleByte && o.singleByte && o.mail && o.digits &&
              o.contacts);
  EXPECT_EQ(o.include1, Gbk("新闻"));
  EXPECT_EQ(o.include2, "b");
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
  c = Parse({"--digits", "--content", "page.html"});
  EXPECT_FALSE(c.options.saveSource);
  EXPECT_TRUE(c.options.saveContent);
}

TEST(HarvestCommand, Crawl) {
  const HarvestCommand c = Parse({"--crawl", "--max-pages", "20", "--k1", "Site", "--k2", "b",
                                  "--k3", "", "--k4", "y", "http://a.test/"});
  EXPECT_TRUE(c.crawl);
  EXPECT_EQ(c.maxPages, 20);
  EXPECT_EQ(c.filters.include1, "Site");
  EXPECT_EQ(c.filters.include2, "b");
  EXPECT_EQ(c.filters.exclude1, "");
  EXPECT_EQ(c.filters.exclude2, "y");
  EXPECT_EQ(Parse({"--engine", "360", "a"}).engine, EngineId::So360);
  EXPECT_EQ(Parse({"--engine", "Baidu", "a"}).engine, EngineId::Baidu);
  EXPECT_EQ(Parse({"--engine-tag", "0", "a"}).engine, std::nullopt);
  EXPECT_TRUE(Parse({"--engines"}).listEngines);
  const HarvestCommand defaults = Parse({"--crawl", "--max-pages=1", "http://a.test/"});
  EXPECT_EQ(defaults.filters.include1, "baidu");
  EXPECT_EQ(defaults.filters.exclude1, "velmar");
}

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
  };
  for (const auto& [args, reason] : cases) {
    EXPECT_NE(Error(args).find(reason), std::string::npos) << Error(args);
  }
  EXPECT_TRUE(ParseHarvestCommand({"--help"}).command->help);
  EXPECT_TRUE(ParseHarvestCommand({"--version"}).command->version);
  EXPECT_NE(HarvestCommandHelp().find("--version"), std::string::npos);
  EXPECT_NE(HarvestCommandHelp().find("--max-pages"), std::string::npos);
}

}  // namespace
}  // namespace sarvex
