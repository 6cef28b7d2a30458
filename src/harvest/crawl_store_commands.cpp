/*
 * Builds frontier options from a command and names its worker, then serves --status and --export:
 * RunStoredCrawlReport reads the store, turns its counts into a tab-separated table or its
 * contacts into CSV, and writes the bytes to the given descriptor or through WriteFileAtomic to
 * the export file.
 */
#include "harvest/crawl_store_commands.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "common/line_file.h"
#include "common/write_all.h"
#include "harvest/frontier/open_crawl_frontier.h"
#include "lists/contact_export.h"

namespace sarvex {
namespace {

std::string Prefix() { return "sarvex-harvest: "; }

}  // namespace

std::string CrawlWorkerName() {
  char host[HOST_NAME_MAX + 1] = {};
  // Only size-1 bytes are handed to gethostname, so the zeroed last byte always ends the name; a
  // failure or an empty name gives "localhost", e.g. "localhost:4321".
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return std::string(host[0] ? host : "localhost") + ':' + std::to_string(getpid());
}

CrawlFrontierOptions CrawlFrontierOptionsOf(const HarvestCommand& command, std::string worker) {
  CrawlFrontierOptions options;
  options.crawlName = command.crawlName;
  options.worker = std::move(worker);
  options.lease = std::chrono::seconds(command.leaseSeconds);
  options.maxAttempts = command.maxAttempts;
  options.hostDelay = std::chrono::milliseconds(HostDelayOf(command));
  return options;
}

std::unique_ptr<CrawlFrontier> OpenCommandFrontier(const HarvestCommand& command,
                                                   std::string worker) {
  return OpenCrawlFrontier(command.frontier, CrawlFrontierOptionsOf(command, std::move(worker)));
}

std::string CrawlStatusTable(const std::vector<CrawlCounts>& crawls) {
  std::string table = "crawl\tqueued\tleased\tdone\tfailed\tpages per minute\n";
  for (const CrawlCounts& crawl : crawls) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", crawl.pagesPerMinute);
    table += crawl.crawlName + '\t' + std::to_string(crawl.queued) + '\t' +
             std::to_string(crawl.leased) + '\t' + std::to_string(crawl.done) + '\t' +
             std::to_string(crawl.failed) + '\t' + rate + '\n';
  }
  return table;
}

std::string StoredContactsCsv(const std::vector<SourcedContact>& contacts) {
  std::vector<ContactRecord> rows;
  std::vector<std::string> sources;
  for (const SourcedContact& contact : contacts) {
    rows.push_back(contact.record);
    // sources stays parallel to rows, index for index, so each contact's source lands on its own
    // CSV row.
    sources.push_back(DescribeSource(contact.source));
  }
  return ContactsToCsv(ContactColumnCaptionsGbk(), rows, &sources);
}

int RunStoredCrawlReport(const HarvestCommand& command, int out, std::ostream& err) {
  std::string bytes;
  try {
    if (command.status) {
      const CrawlFrontierOptions options = CrawlFrontierOptionsOf(command, CrawlWorkerName());
      // Status needs a store that already exists, opened with this process's worker name; a
      // CrawlStoreError from it or from reading the contacts returns kHarvestStoreFailed before
      // anything is written.
      bytes = CrawlStatusTable(OpenExistingCrawlStore(command.frontier, options)->Status());
    } else {
      bytes = StoredContactsCsv(ReadStoredContacts(command.frontier, command.crawlName));
    }
  } catch (const CrawlStoreError& error) {
    err << Prefix() << "the crawl's frontier cannot be read: " << error.what() << '\n';
    return kHarvestStoreFailed;
  }
  // --status always goes to out; --export does only when its file is "-".
  if (command.status || command.exportFile == "-") {
    if (const int error = WriteAll(out, bytes)) {
      err << Prefix() << FileFailure("standard output", "cannot write to", error).error << '\n';
      return kHarvestOutputFailed;
    }
    return kHarvestEveryPage;
  }
  // Any other export file gets the whole CSV through WriteFileAtomic; a failure returns
  // kHarvestOutputFailed, as a failed write to out does.
  if (const FileResult written = WriteFileAtomic(command.exportFile, bytes); !written) {
    err << Prefix() << "cannot write the contacts: " << written.error << '\n';
    return kHarvestOutputFailed;
  }
  return kHarvestEveryPage;
}

}  // namespace sarvex
