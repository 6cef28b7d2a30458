// The PostgreSQL crawl frontier under one worker: a crawl of many queued
// addresses over many hosts, then lease and complete as fast as one worker
// can. Prints addresses a second and the worker's memory (peak and current
// resident set) as the crawl goes on: the queue and the visited set live on
// the server, so the worker's memory stays flat.
//
//   crawl_frontier_bench [--addresses N] [--hosts H] [--pages P] [--seconds S]
//                        [--host-delay MS] [--flush] [--uri URI]
//
// Without --uri it starts a throwaway server of its own (tests/support), with
// commits flushed to disk only given --flush.

#include <chrono>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "harvest/frontier/postgres_crawl_frontier.h"
#include "tests/support/throwaway_postgres.h"

namespace {

using Clock = std::chrono::steady_clock;

struct BenchOptions {
  long addresses = 1'000'000;
  long hosts = 1000;
  long pages = 120'000;  // completions to stop at
  double seconds = 300;  // or time to stop at
  long hostDelayMs = 0;
  bool flush = false;
  std::string uri;
};

// "VmHWM" (peak) or "VmRSS" (now) of this process in MiB.
double MemoryMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

std::string Address(long i, long hosts) {
  return "http://host" + std::to_string(i % hosts) + ".bench.test/page/" + std::to_string(i);
}

// What a page yields: links to two addresses already queued (the common case:
// a site's menu), a line and, on every tenth page, a contact.
sarvex::CrawlPageYield YieldOf(long page, const BenchOptions& options) {
  sarvex::CrawlPageYield yield;
  yield.links = {Address((page + 1) % options.addresses, options.hosts),
                 Address((page * 7 + 3) % options.addresses, options.hosts)};
  sarvex::HarvestSource source;
  source.kind = sarvex::HarvestSourceKind::Crawl;
  source.address = Address(page, options.hosts);
  source.time = 1'765'000'000 + page;
  yield.lines = {{"line of page " + std::to_string(page), source}};
  if (page % 10 == 0) {
    sarvex::SourcedContact contact;
    contact.record.Company = "company " + std::to_string(page / 10);
    contact.record.Phone = "010-" + std::to_string(page);
    contact.source = source;
    yield.contacts = {contact};
  }
  return yield;
}

std::optional<BenchOptions> Parse(int argc, char** argv) {
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const bool hasValue = i + 1 < argc;
    if (name == "--flush") {
      options.flush = true;
    } else if (name == "--addresses" && hasValue) {
      options.addresses = std::stol(argv[++i]);
    } else if (name == "--hosts" && hasValue) {
      options.hosts = std::stol(argv[++i]);
    } else if (name == "--pages" && hasValue) {
      options.pages = std::stol(argv[++i]);
    } else if (name == "--seconds" && hasValue) {
      options.seconds = std::stod(argv[++i]);
    } else if (name == "--host-delay" && hasValue) {
      options.hostDelayMs = std::stol(argv[++i]);
    } else if (name == "--uri" && hasValue) {
      options.uri = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

void Report(const char* what, long done, Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::cout << std::fixed << std::setprecision(0) << what << " " << done << " addresses in "
            << std::setprecision(1) << seconds << " s: " << std::setprecision(0) << done / seconds
            << " addresses/s; worker memory peak " << std::setprecision(1) << MemoryMiB("VmHWM")
            << " MiB, now " << MemoryMiB("VmRSS") << " MiB" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<BenchOptions> options = Parse(argc, argv);
  if (!options) {
    std::cerr << "usage: crawl_frontier_bench [--addresses N] [--hosts H] [--pages P] "
                 "[--seconds S] [--host-delay MS] [--flush] [--uri URI]\n";
    return 2;
  }
  try {
    std::unique_ptr<sarvex::test::ThrowawayPostgres> server;
    std::string uri = options->uri;
    if (uri.empty()) {
      sarvex::test::ThrowawayPostgres::Options serverOptions;
      serverOptions.flushToDisk = options->flush;
      serverOptions.settings = {"shared_buffers=512MB"};
      server = std::make_unique<sarvex::test::ThrowawayPostgres>(serverOptions);
      uri = server->Uri(server->NewDatabase());
    }
    sarvex::CrawlFrontierOptions frontierOptions;
    frontierOptions.worker = "bench:1";
    frontierOptions.crawlName = "bench";
    frontierOptions.hostDelay = std::chrono::milliseconds(options->hostDelayMs);
    sarvex::PostgresCrawlFrontier frontier(uri, frontierOptions);

    const Clock::time_point fillStart = Clock::now();
    constexpr long kBatch = 10'000;
    for (long first = 0; first < options->addresses; first += kBatch) {
      std::vector<std::string> batch;
      for (long i = first; i < std::min(first + kBatch, options->addresses); ++i) {
        batch.push_back(Address(i, options->hosts));
      }
      frontier.Add(batch);
    }
    Report("queued", options->addresses, Clock::now() - fillStart);

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(options->seconds));
    long done = 0, waits = 0;
    Clock::time_point stretchStart = start;
    while (done < options->pages && Clock::now() < end) {
      const sarvex::CrawlLeaseAnswer answer = frontier.Lease();
      if (answer.kind == sarvex::CrawlLeaseAnswer::Kind::Finished) break;
      if (answer.kind == sarvex::CrawlLeaseAnswer::Kind::Wait) {
        ++waits;
        continue;  // a host delay: ask again at once, as fast as the store answers
      }
      const long page = std::stol(answer.lease->address.substr(answer.lease->address.rfind('/') + 1));
      if (!frontier.Complete(*answer.lease, YieldOf(page, *options))) {
        std::cerr << "lost the lease of " << answer.lease->address << "\n";
        return 1;
      }
      if (++done % 20'000 == 0) {
        Report("  the last", 20'000, Clock::now() - stretchStart);
        stretchStart = Clock::now();
      }
      if (done == 100'000) Report("leased and completed", done, Clock::now() - start);
    }
    Report("leased and completed", done, Clock::now() - start);
    std::cout << "answers to wait: " << waits << std::endl;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
