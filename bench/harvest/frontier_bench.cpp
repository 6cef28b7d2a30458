// The crawl frontier's own cost per page: lease an address and complete it with
// a contact and ten links (one of them new), over a frontier that already holds
// 100,000 queued addresses on 1,000 hosts; in memory and in an SQLite file (on
// the disk of the temporary folder), with no host delay and with one.
//
//   harvest_frontier_bench     pages per second (items_per_second)

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harvest/frontier/memory_crawl_frontier.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "tests/support/fixtures.h"

namespace {

using namespace sarvex;

constexpr int kQueued = 100'000;
constexpr int kHosts = 1'000;

std::string Address(int n) {
  return "http://host" + std::to_string(n % kHosts) + ".test/page/" + std::to_string(n);
}

void LeaseAndComplete(benchmark::State& state, bool inFile) {
  const test::ScratchDir folder;
  CrawlFrontierOptions options;
  options.worker = "bench:1";
  options.hostDelay = std::chrono::milliseconds(state.range(0));
  std::unique_ptr<CrawlFrontier> frontier;
  if (inFile) {
    frontier = std::make_unique<SqliteCrawlFrontier>(folder / "crawl.db", options);
  } else {
    frontier = std::make_unique<MemoryCrawlFrontier>(options);
  }
  std::vector<std::string> start;
  for (int n = 0; n < kQueued; ++n) start.push_back(Address(n));
  frontier->Add(start);

  int next = kQueued;
  CrawlPageYield yield;
  yield.contacts.resize(1);
  yield.contacts[0].record.Phone = "010-12345678";
  for (auto _ : state) {
    const CrawlLeaseAnswer answer = frontier->Lease();
    if (answer.kind != CrawlLeaseAnswer::Kind::Leased) {
      state.SkipWithError("nothing to lease");
      break;
    }
    yield.links.clear();
    for (int i = 1; i < 10; ++i) yield.links.push_back(Address(next - i * 7));
    yield.links.push_back(Address(next++));
    yield.contacts[0].record.Company = std::to_string(next);
    yield.contacts[0].source.address = answer.lease->address;
    frontier->Complete(*answer.lease, yield);
  }
  state.SetItemsProcessed(state.iterations());
}

void MemoryPages(benchmark::State& state) { LeaseAndComplete(state, false); }
void SqlitePages(benchmark::State& state) { LeaseAndComplete(state, true); }

}  // namespace

// The host delay in milliseconds: 0, or 1 (every host free again almost at once,
// so that the host that waited longest is chosen at every lease).
BENCHMARK(MemoryPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqlitePages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
