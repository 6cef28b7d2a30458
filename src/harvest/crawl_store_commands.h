#pragma once
// sarvex-harvest and a crawl's frontier: the store and options a command asks
// for, the name its worker goes by, and the two commands that read a stored
// crawl without crawling (--status and --export).

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harvest/frontier/crawl_frontier.h"
#include "harvest/harvest_cli.h"

namespace sarvex {

// "<host name>:<process id>": which worker leased a page and found a contact.
std::string CrawlWorkerName();

CrawlFrontierOptions CrawlFrontierOptionsOf(const HarvestCommand& command, std::string worker);

// The command's frontier: in memory without --frontier, else the stored one.
// Throws CrawlStoreError when the store cannot be opened.
std::unique_ptr<CrawlFrontier> OpenCommandFrontier(const HarvestCommand& command,
                                                   std::string worker);

// --status: a header, then a line per crawl, tab-separated (UTF-8).
std::string CrawlStatusTable(const std::vector<CrawlCounts>& crawls);

// --export: the CSV export's bytes (GBK) with the column "来源", each row's
// source told as the contact list tells it.
std::string StoredContactsCsv(const std::vector<SourcedContact>& contacts);

// Runs --status or --export: the table or CSV to `out` (a file descriptor) or
// the export's file, problems to `err`; the exit status (HarvestExit).
int RunStoredCrawlReport(const HarvestCommand& command, int out, std::ostream& err);

}  // namespace sarvex
