/*
 * Parses the command line of sarvex-harvest into a HarvestCommand in one pass. Each argument is
 * either an input or a flag looked up in one of two tables: switches set a bool, and valued flags
 * take a value (after "=" or from the next argument) and hand it to a lambda that stores it and
 * returns an error text. After the pass come checks in a fixed order: help, engines and version
 * return at once, then the frontier, status and export flags are checked, then status and export
 * return, then the inputs, standard-output clashes, crawl bounds and page-file defaults. Separate
 * functions give the host delay, a later "nothing to harvest" check, the help text and the engine
 * list.
 */
#include "harvest/harvest_cli.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "common/codepage.h"
#include "search/search_engine_table.h"

namespace sarvex {
namespace {

// The whole text must be a decimal number within [low, high]. from_chars skips no spaces and takes
// no "+", so "", " 5", "+5" and "12x" all fail. On failure `value` is left as it was. Example:
// with 0..20, "20" gives 20, and "21" returns false.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec != std::errc() || ptr != end || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// A flag's value: it returns an error text, empty when the value is good.
using Valued = std::function<std::string(const std::string&)>;

// A whole number from low to high into `field`.
Valued NumberInto(int& field, int low, int high, std::string error) {
  // `field` is captured by reference, so the Valued may only run while the field it writes to is
  // alive. Here the fields live in ParseHarvestCommand's Parser, next to the table that holds the
  // lambda. The error text is copied into the lambda.
  return [&field, low, high, error](const std::string& v) {
    return ParseInt(v, low, high, field) ? std::string() : error;
  };
}

// A name (a file, a crawl) as given, which may not be empty.
Valued NameInto(std::string& field, std::string error) {
  // An empty value is refused and leaves the field as it was. Any other text is kept unchanged,
  // "-" included, and callers read "-" as standard output.
  return [&field, error](const std::string& v) {
    if (v.empty()) return error;
    field = v;
    return std::string();
  };
}

// Text to search for, in GBK as the pages are.
Valued GbkInto(std::string& field) {
  // Every value is accepted. Only its encoding changes, from the UTF-8 given to GBK.
  return [&field](const std::string& v) {
    field = Utf8ToGbk(v);
    return std::string();
  };
}

// The most pages one worker loads at once: each is a browser page of its own.
constexpr int kMostParallelPages = 32;

// What is wrong with the flags of the crawl's frontier, --status and --export,
// or nothing. `given` holds the flags with a value that were given.
std::string StoredCrawlProblem(const HarvestCommand& c, const std::set<std::string>& given) {
  // A report is --status or --export. The two together are refused first. Then a report needs a
  // frontier and refuses --crawl or any address, because it reads the stored crawl instead of
  // loading pages.
  const bool report = c.status || !c.exportFile.empty();
  if (c.status && !c.exportFile.empty()) return "--status and --export go one at a time";
  if (report) {
    const std::string flag = c.status ? "--status" : "--export";
    if (c.frontier.empty())
      return flag + " needs --frontier FILE.db or --frontier postgresql://...";
    if (c.crawl) return flag + " runs no crawl: leave out --crawl";
    if (!c.inputs.empty()) return flag + " runs no crawl: give no address";
  }
  // With a crawl or a report, the four tuning flags pass only with --crawl. --crawl-name passes
  // with --crawl or --export but not with --status, which lists every crawl.
  if (c.crawl || report) {
    for (const char* flag : {"--parallel", "--lease", "--max-attempts", "--host-delay"}) {
      if (!c.crawl && given.count(flag)) return std::string(flag) + " belongs to --crawl";
    }
    if (c.status && given.count("--crawl-name")) {
      return "--status shows every crawl: leave out --crawl-name";
    }
    return {};
  }
  // Neither crawl nor report: every frontier flag is out of place. Example: "--lease 30 a.html"
  // fails with "--lease belongs to --crawl".
  if (given.count("--frontier")) return "--frontier belongs to --crawl, --status or --export";
  if (given.count("--crawl-name")) return "--crawl-name belongs to --crawl or --export";
  for (const char* flag : {"--parallel", "--lease", "--max-attempts", "--host-delay"}) {
    if (given.count(flag)) return std::string(flag) + " belongs to --crawl";
  }
  return {};
}

// State the flag lambdas share while parsing. `includes` and `excludes` count the words given so
// far, so the first goes to slot 1 and the second to slot 2. `sawPageFiles` records --source or
// --content, so the default at the end does not choose the page files over the user.
struct Parser {
  HarvestCommand command;
  int includes = 0;  // the two include and two exclude words fill in turn
  int excludes = 0;
  bool sawPageFiles = false;
};

}  // namespace

HarvestCommandResult ParseHarvestCommand(const std::vector<std::string>& args) {
  Parser p;
  HarvestCommand& c = p.command;
  HarvestOptions& o = c.options;
  // The first --exclude clears both exclude words before it fills one. A single "--exclude x"
  // therefore leaves exclude1 as "x" and exclude2 empty, and the default words are gone.
  bool excludeGiven = false;
  // Only flags with a value go in here. The checks in StoredCrawlProblem use it to tell a flag
  // that was given from one left at its default.
  std::set<std::string> given;  // the flags with a value that were given

  using Switch = std::function<void()>;
  // Switches only set flags, so giving one twice does the same as giving it once. "--source" and
  // "--content" also set sawPageFiles through the chained assignment.
  const std::map<std::string, Switch> switches = {
      {"--links", [&] { o.links = true; }},
      {"--delimited", [&] { o.delimited = true; }},
      {"--double-byte", [&] { o.doubleByte = true; }},
      {"--single-byte", [&] { o.singleByte = true; }},
      {"--mail", [&] { o.mail = true; }},
      {"--digits", [&] { o.digits = true; }},
      {"--contacts", [&] { o.contacts = true; }},
      {"--source", [&] { o.saveSource = p.sawPageFiles = true; }},
      {"--content", [&] { o.saveContent = p.sawPageFiles = true; }},
      {"--crawl", [&] { c.crawl = true; }},
      {"--status", [&] { c.status = true; }},
      {"--gbk", [&] { c.gbkOutput = true; }},
      {"--verbose", [&] { c.verbose = true; }},
      {"--help", [&] { c.help = true; }},
      {"--engines", [&] { c.listEngines = true; }},
      {"-h", [&] { c.help = true; }},
      {"--version", [&] { c.version = true; }},
  };

  // Flags with a value.
  const std::map<std::string, Valued> valued = {
      {"--include",
       [&](const std::string& v) -> std::string {
         // A third --include is refused. Otherwise the post-increment picks the slot: the first
         // word goes to include1 and the second to include2.
         if (p.includes == 2) return "--include may be given twice at most";
         (p.includes++ == 0 ? o.include1 : o.include2) = Utf8ToGbk(v);
         return {};
       }},
      {"--exclude",
       [&](const std::string& v) -> std::string {
         if (!excludeGiven) {
           o.exclude1.clear();
           o.exclude2.clear();
           excludeGiven = true;
         }
         if (p.excludes == 2) return "--exclude may be given twice at most";
         (p.excludes++ == 0 ? o.exclude1 : o.exclude2) = Utf8ToGbk(v);
         return {};
       }},
      {"--link-text",
       [&](const std::string& v) -> std::string {
         // One link-text word serves both the page harvest (options) and the crawl's link filter
         // (filters).
         o.linkText = c.filters.linkText = Utf8ToGbk(v);
         return {};
       }},
      {"--begin", GbkInto(o.begin)},
      {"--end", GbkInto(o.end)},
      {"--separator",
       [&](const std::string& v) -> std::string {
         const std::string gbk = Utf8ToGbk(v);
         // The GBK form must be exactly one byte. An empty value gives 0 bytes and a double-byte
         // character gives 2, and both are refused.
         if (gbk.size() != 1) return "--separator takes one single-byte character";
         o.separator = gbk[0];
         return {};
       }},
      {"--min-digits", NumberInto(o.minDigits, 0, 20, "--min-digits takes a number from 0 to 20")},
      {"--max-digits",
       NumberInto(o.maxDigits, 0, 100, "--max-digits takes a number from 0 to 100")},
      {"--contact-rules",
       [&](const std::string& v) -> std::string {
         // An empty optional means the name is not one ContactRulesNamed knows.
         const std::optional<ContactRules> rules = ContactRulesNamed(v);
         if (!rules) return "--contact-rules takes enhanced or original";
         o.contactRules = *rules;
         return {};
       }},
      {"--engine-tag",
       [&](const std::string& v) -> std::string {
         int number = 0;
         // The range 0..kEngineCount is inclusive at both ends. EngineOfNumber maps the accepted
         // number to an engine.
         if (!ParseInt(v, 0, SearchEngineTable::kEngineCount, number)) {
           return "--engine-tag takes a number from 0 to 11";
         }
         c.engine = EngineOfNumber(number);
         return {};
       }},
      {"--engine",
       [&](const std::string& v) -> std::string {
         // The default table is built anew for each --engine. The name is lower-cased first, so
         // "Bing" and "bing" find the same engine.
         const SearchEngineTable engines = SearchEngineTable::Default();
         const SearchEngine* engine = engines.EngineNamed(LowerAscii(v));
         if (!engine) return "no engine is called " + v + "; --engines lists them";
         c.engine = engine->id;
         return {};
       }},
      {"--max-pages",
       NumberInto(c.maxPages, 1, 1000000, "--max-pages takes a number of at least 1")},
      {"--max-time",
       NumberInto(c.maxSeconds, 1, 31 * 24 * 3600, "--max-time takes seconds, at least 1")},
      {"--frontier",
       NameInto(c.frontier, "--frontier needs a file name or a postgresql:// address")},
      {"--crawl-name", NameInto(c.crawlName, "--crawl-name needs a name")},
      {"--parallel",
       NumberInto(c.parallel, 1, kMostParallelPages,
                  "--parallel takes a number from 1 to " + std::to_string(kMostParallelPages))},
      {"--lease",
       NumberInto(c.leaseSeconds, 1, 24 * 3600, "--lease takes seconds from 1 to 86400")},
      {"--max-attempts",
       NumberInto(c.maxAttempts, 1, 100, "--max-attempts takes a number from 1 to 100")},
      {"--host-delay",
       [&](const std::string& v) -> std::string {
         // The delay is stored in an optional, so an explicit 0 stays distinct from a delay never
         // given; HostDelayOf depends on that.
         int ms = 0;
         if (!ParseInt(v, 0, 3600 * 1000, ms)) {
           return "--host-delay takes milliseconds from 0 to 3600000";
         }
         c.hostDelayMs = ms;
         return {};
       }},
      {"--export", NameInto(c.exportFile, "--export needs a file name, or - for standard output")},
      {"--block-selector",
       [&](const std::string& v) -> std::string {
         c.blockSelectors = Utf8ToGbk(v);
         return {};
       }},
      {"--timeout",
       NumberInto(c.timeoutSeconds, 1, 3600, "--timeout takes seconds from 1 to 3600")},
      {"--k1", GbkInto(c.filters.include1)},
      {"--k2", GbkInto(c.filters.include2)},
      {"--k3", GbkInto(c.filters.exclude1)},
      {"--k4", GbkInto(c.filters.exclude2)},
      {"--output", NameInto(c.outputFile, "--output needs a file name")},
      {"--csv", NameInto(c.csvFile, "--csv needs a file name, or - for standard output")},
      {"--jsonl", NameInto(c.jsonlFile, "--jsonl needs a file name, or - for standard output")},
  };

  // Empty arguments, "-", and arguments not starting with "-" are inputs, so flags and inputs may
  // be mixed. After "--" every argument is an input, even one that starts with "-".
  bool flagsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (flagsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      c.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      flagsEnded = true;
      continue;
    }
    std::string value;
    bool hasInlineValue = false;
    // Only arguments starting with "--" are split, at their first "=". For example, "--lease=30"
    // becomes the flag "--lease" with the value "30". "-h=x" is not split and so is reported as
    // unknown.
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    if (const auto s = switches.find(arg); s != switches.end()) {
      // A switch written with "=value" is refused, not ignored.
      if (hasInlineValue) return {std::nullopt, arg + " takes no value"};
      s->second();
      continue;
    }
    const auto v = valued.find(arg);
    // The error quotes the argument as written, including any "=value".
    if (v == valued.end()) return {std::nullopt, "unknown option " + args[i]};
    // The flag is recorded as given before its value is checked. A bad value still ends the parse
    // with that value's error.
    given.insert(arg);
    if (!hasInlineValue) {
      // The next argument becomes the value even if it starts with "-". For example, "--include
      // -x" takes "-x" as the word.
      if (i + 1 >= args.size()) return {std::nullopt, arg + " needs a value"};
      value = args[++i];
    }
    // The first error ends the parse, and no command is returned.
    if (std::string error = v->second(value); !error.empty()) return {std::nullopt, error};
  }

  // Help, the engine list and the version skip every later check, so even "--help --status"
  // parses.
  if (c.help || c.listEngines || c.version) return {c, {}};
  if (std::string problem = StoredCrawlProblem(c, given); !problem.empty()) {
    return {std::nullopt, problem};
  }
  // Here StoredCrawlProblem has already ensured a frontier and no inputs, so a report needs none
  // of the checks below.
  if (c.status || !c.exportFile.empty()) return {c, {}};
  if (c.inputs.empty()) return {std::nullopt, "no address or file given"};
  if (c.csvFile == "-" && c.jsonlFile == "-") {
    return {std::nullopt, "--csv - and --jsonl - cannot both use standard output"};
  }
  // The lines would be UTF-8 and the CSV GBK, one stream in two encodings.
  const bool harvestsLines =
      o.links || o.delimited || o.doubleByte || o.singleByte || o.mail || o.digits;
  // CSV on standard output clashes with harvested lines there only when those lines would be UTF-8
  // there too. --output moves the lines to a file, and --gbk makes the whole stream GBK.
  if (c.csvFile == "-" && harvestsLines && c.outputFile.empty() && !c.gbkOutput) {
    return {std::nullopt,
            "--csv - and the harvested lines cannot both use standard output: give --output FILE "
            "for the lines, or --gbk to write both as GBK"};
  }
  // A maxPages of 0 means --max-pages was never given, since the parser accepts 1 to 1000000 only.
  // A crawl follows links from exactly one start address.
  if (c.crawl) {
    if (c.maxPages == 0) return {std::nullopt, "--crawl needs --max-pages N"};
    if (c.inputs.size() != 1) return {std::nullopt, "--crawl takes one start address"};
  } else if (c.maxPages != 0) {
    return {std::nullopt, "--max-pages belongs to --crawl"};
  } else if (c.maxSeconds != 0) {
    return {std::nullopt, "--max-time belongs to --crawl"};
  }
  // As on the settings page: switching an extraction on saves both page files
  // unless the page files were chosen.
  if ((harvestsLines || o.contacts) && !p.sawPageFiles) o.saveSource = o.saveContent = true;
  // The command returned here may still harvest nothing. HarvestCommandUsageProblem checks that
  // case separately.
  return {c, {}};
}

// An explicit value always wins, 0 included. Example: "--frontier x.db" without --host-delay gives
// 1000 ms, the same without --frontier gives 0, and "--host-delay 0 --frontier x.db" gives 0.
int HostDelayOf(const HarvestCommand& command) {
  if (command.hostDelayMs) return *command.hostDelayMs;
  return command.frontier.empty() ? 0 : 1000;
}

// Commands that only print or read the frontier are exempt. --source and --content alone do not
// count as harvesting, since they only pick the page files.
std::string HarvestCommandUsageProblem(const HarvestCommand& command) {
  const HarvestOptions& o = command.options;
  if (command.help || command.listEngines || command.version || command.status ||
      !command.exportFile.empty() || o.links || o.delimited || o.doubleByte || o.singleByte ||
      o.mail || o.digits || o.contacts) {
    return {};
  }
  return "nothing to harvest: give at least one of --links, --delimited, --double-byte, "
         "--single-byte, --mail, --digits, --contacts";
}

std::string HarvestCommandHelp() {
  // The raw string delimiter "HELP" lets the text hold quotes, parentheses and backslashes as they
  // are.
  return R"HELP(Usage: sarvex-harvest [options] ADDRESS-OR-FILE...
       sarvex-harvest --crawl --max-pages N [options] START-ADDRESS
       sarvex-harvest --frontier FILE.db|postgresql://... --status
       sarvex-harvest --frontier FILE.db|postgresql://... [--crawl-name NAME] --export FILE

Loads each page in the program's browser engine without a window (and without
its pictures, sound, video, fonts and icon, which no harvest reads), harvests it
as the settings page "设置" would, and writes the harvested lines to standard
output (UTF-8, one per line) and the contact records as the contact list's CSV.

What is harvested (all off unless given):
  --links                  the page's links, as the page has them ("同时提取链接")
  --include WORD           a link must contain WORD; give it up to twice ("含有的字串")
  --exclude WORD           with an include word, a link must not contain WORD; up to
                           twice; replaces the defaults "google" and "search"
  --link-text WORD         a link whose text is not empty must contain WORD ("文字")
  --delimited              the first text between two delimiters ("同时提取中间字串")
  --begin TEXT, --end TEXT the delimiters (default "(" and ")")
  --double-byte            the page text's double-byte characters ("同时提取汉字")
  --single-byte            the page text's single-byte characters ("同时提取非汉字")
  --mail                   e-mail addresses of the page files ("同时提取电子邮件")
  --separator C            the byte written for "@" in the pages (default @)
  --digits                 digit runs of the page files ("同时提取数字")
  --min-digits N           shortest run, 0 to 20 (default 7)
  --max-digits N           runs must be shorter than N, 0 to 100 (default 14)
  --contacts               contact records ("提取联系方式")
  --contact-rules RULES    enhanced (default: today's labels, whole values checked
                           by kind, one row per company of a directory page) or
                           original (the fixed windows of "原规则")
  --engine-tag N           cut contact blocks as the result pages of engine N do,
                           0 to 11 (default 0, the test address: "快照"); a page
                           without the engine's marker is cut into the results
                           the engine's built-in selectors match, when at least two
  --engine NAME            the same for any engine the program knows, by its name
                           (--engines lists them: the eleven of the switches and
                           the live engines a page can carry instead)
  --engines                list the engines with their names and whether they
                           still answer
  --block-selector CSS     CSS selectors of one result, for any page (crawled pages
                           too), instead of the engine's
  --source, --content      save the page source / the page text to page files; the
                           e-mail, digit and per-line steps run over these files.
                           When neither is given and anything is harvested, both are.

Deep crawl:
  --crawl                  follow links from the start address (http and https only)
  --max-pages N            stop after N pages, those that fail to load included
                           (required with --crawl)
  --max-time SECONDS       start no page after this long; a page under way may take
                           its --timeout at most (default: no bound)
  --k1 WORD, --k2 WORD     links must contain these (lower-cased; default k1 "baidu")
  --k3 WORD, --k4 WORD     links must not contain these (default "velmar")
  --link-text WORD         as above, for the links to follow
  --parallel N             load up to N pages at once, each in a browser page of
                           its own, 1 to 32 (default 1)

Crawls that resume and crawls shared by many workers:
  --frontier FILE.db       keep the crawl (its queue, the addresses done and
                           failed, the lines and contacts found) in an SQLite
                           file: a crawl stopped or killed and started again with
                           the same file and crawl name goes on where it stopped
  --frontier postgresql://USER@HOST/DATABASE
                           keep it in PostgreSQL (any libpq connection URI): many
                           sarvex-harvest --crawl workers on many machines share
                           one crawl, each page loaded by one of them
                           (without --frontier the crawl lives in memory and ends
                           with the run)
  --crawl-name NAME        which crawl of the frontier (default "default")
  --lease SECONDS          a page leased to a worker returns to the queue when the
                           worker has not renewed its lease for this long (the
                           worker renews it while the page loads; default 60)
  --max-attempts N         leases of one address, failed or run out, before the
                           address is marked failed, 1 to 100 (default 3)
  --host-delay MS          the least time between two page loads on one host,
                           across all workers of the crawl (default 0 without
                           --frontier, 1000 with it)
  --status                 print each crawl of --frontier: its queued, leased,
                           done and failed addresses and the pages done in the
                           last minute; no crawl runs
  --export FILE            write the stored contacts of the crawl as the "csv"
                           export does, with the column "来源" (each row's page and
                           time); "-" writes them to standard output; no crawl runs
  A worker writes its own findings to --output, --csv and --jsonl, each page's
  once the frontier has taken it; SIGINT or SIGTERM stops it taking pages, gives
  back those under way and ends it.

Output:
  --output FILE            append the lines to FILE (GBK, CR LF after each), as
                           "直接存在文件" does with "data.txt"
  --gbk                    write the lines to standard output as GBK
  --csv FILE               write the contact records to FILE as the "csv" export
                           does (GBK); "-" writes them to standard output, after
                           the lines there when --gbk makes those GBK too
  --jsonl FILE             append one JSON object per line of text for each record
                           and each line harvested, with where it came from (the
                           page, the engine, the time; UTF-8); "-" writes them to
                           standard output in place of the plain lines
  --timeout SECONDS        wait this long for each page (default 30)
  --verbose                let the browser engine's own messages through
  --help                   this text
  --version                the program's version

Words are given in UTF-8 and matched as GBK. Addresses start with http:// or
https://; anything else is a local file. At least one switch of "What is
harvested" (other than --source and --content) is needed.

Exit status:
  0  every page was loaded and harvested
  1  wrong usage: an unknown flag, a bad value, no harvesting switch, block
     selectors the browser engine cannot read
  2  some page failed: not found, refused, timed out, answered with an HTTP
     error (400 and up), or loaded but unreadable; the others were harvested
  3  an output could not be written (the run ends there; the reason is on
     standard error)
  4  the crawl's frontier could not be opened, or failed during the crawl
     (what was completed before is kept in it)
  5  SIGINT, SIGTERM or SIGHUP stopped the crawl before its end; a crawl with
     --frontier goes on when started again with the same file and crawl name
)HELP";
}

// Each engine line is its name, padded with spaces to at least 12 characters and always followed
// by at least one space. Then come its number, a tab, its caption converted from GBK to UTF-8, a
// tab, and "answers" or "closed". Example: a 4-character name is padded to 12, and a 15-character
// name to 16.
std::string HarvestEngineList() {
  std::string list;
  const SearchEngineTable engines = SearchEngineTable::Default();
  for (const SearchEngine& engine : engines.Known()) {
    std::string line = std::string(engine.name);
    line.resize(std::max<std::size_t>(line.size() + 1, 12), ' ');
    line += std::to_string(EngineNumber(engine.id)) + '\t' + GbkToUtf8(engine.caption) + '\t' +
            (engine.answers ? "answers" : "closed");
    list += line + '\n';
  }
  return list;
}

}  // namespace sarvex
