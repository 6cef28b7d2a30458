#pragma once
// The command line of sarvex-harvest, the harvester without a window: which
// pages to load, the harvesting switches of the settings page as flags, the
// crawl's words and bound, and where lines and contacts go.

#include <optional>
#include <string>
#include <vector>

#include "harvest/deep_crawl.h"
#include "harvest/harvest_options.h"
#include "search/engine_id.h"

namespace sarvex {

struct HarvestCommand {
  std::vector<std::string> inputs;  // addresses or local files, as given (UTF-8)
  HarvestOptions options;
  // Whose result pages the pages are: their contact blocks are cut and their
  // results found as that engine's are. None: the test address's rule.
  std::optional<EngineId> engine;
  bool crawl = false;
  int maxPages = 0;        // with crawl: required, at least 1
  CrawlFilters filters;    // with crawl: the four words and the link-text word
  std::string outputFile;  // lines appended here (GBK, CR LF) instead of standard output
  std::string csvFile;     // contacts as the export's CSV; "-" for standard output
  // Records and lines with their sources as JSON lines (appended); "-" for
  // standard output, which then gets no plain lines.
  std::string jsonlFile;
  bool gbkOutput = false;   // lines on standard output as GBK instead of UTF-8
  int timeoutSeconds = 30;  // for each page to load
  int maxSeconds = 0;       // with crawl: stop starting pages after this long; 0: no bound
  // Where the crawl's frontier is kept: an SQLite file or a PostgreSQL
  // connection URI; empty: in memory, gone with the run.
  std::string frontier;
  std::string crawlName = "default";  // which crawl of the frontier (UTF-8, as the window's)
  int parallel = 1;                   // pages loaded at once
  int leaseSeconds = 60;
  int maxAttempts = 3;
  std::optional<int> hostDelayMs;  // none: the frontier's default (HostDelayOf)
  bool status = false;             // --status: each crawl's counts, no crawl run
  std::string exportFile;          // --export: the crawl's stored contacts; "-": standard output
  // CSS selectors of one result (PageSnapshot::resultBlocks): given, or those
  // of --engine-tag's engine.
  std::optional<std::string> blockSelectors;
  bool verbose = false;  // the browser engine's own messages on standard error
  bool help = false;
  bool listEngines = false;  // --engines
  bool version = false;      // --version
};

struct HarvestCommandResult {
  std::optional<HarvestCommand> command;  // nothing: see error
  std::string error;                      // UTF-8, for standard error
};

// sarvex-harvest's exit status: each means one thing (told in --help).
enum HarvestExit : int {
  kHarvestEveryPage = 0,     // every page was loaded and harvested
  kHarvestWrongUsage = 1,    // bad flags, a bad value, no harvesting switch
  kHarvestPageFailed = 2,    // some page failed: unreachable, HTTP error, timeout, unreadable
  kHarvestOutputFailed = 3,  // an output could not be written
  kHarvestStoreFailed = 4,   // the crawl's frontier could not be opened or failed during the crawl
  kHarvestStopped = 5,       // a termination signal stopped the crawl before its end
};

// The least time between two loads on one host: as given, else none in memory
// and a second with a stored frontier (other workers may share it).
int HostDelayOf(const HarvestCommand& command);

// Why a command that parsed still harvests nothing (no harvesting switch), with
// the switches there are; empty when it harvests something or asks for --help.
std::string HarvestCommandUsageProblem(const HarvestCommand& command);

// Parses the arguments after the program name. Flags come before or between the
// inputs; "--" ends the flags.
HarvestCommandResult ParseHarvestCommand(const std::vector<std::string>& args);

// The text of --help (UTF-8).
std::string HarvestCommandHelp();

// The text of --engines (UTF-8): each engine's name, caption, number and
// whether it still answers.
std::string HarvestEngineList();

}  // namespace sarvex
