// Benchmarks of the list tools and the contact list. bench/lists/compare_lists.py
// runs them beside GNU sort and prints the ratios.
//
//   lists_bench [benchmark flags]         run the benchmarks
//   lists_bench --write-lines FILE        write the sort benchmark's lines as the
//                                         program saves a list: GBK, CR LF

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "bench_data.h"
#include "common/event_pump.h"
#include "contacts/contact_record.h"
#include "lists/contact_list.h"
#include "lists/line_list_tools.h"

namespace sarvex::bench {
namespace {

constexpr std::size_t kSortLines = 1000000;
constexpr double kDuplicateShare = 0.3;

const std::vector<std::string>& SortInput() {
  static const std::vector<std::string> lines = HarvestLines(kSortLines);
  return lines;
}

const std::vector<ContactRecord>& Rows(std::size_t count) {
  static std::map<std::size_t, std::vector<ContactRecord>> cache;
  auto& rows = cache[count];
  if (rows.empty()) rows = ContactRows(count, kDuplicateShare);
  return rows;
}

void FillList(ContactList& list, const std::vector<ContactRecord>& rows) {
  for (const auto& r : rows) list.Append(r);
}

void BM_SortUniqueLines(benchmark::State& state) {
  std::size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> lines = SortInput();
    state.ResumeTiming();
    SortUniqueLines(lines);
    left = lines.size();
    state.PauseTiming();
    lines = {};
    state.ResumeTiming();
  }
  state.counters["left"] = static_cast<double>(left);
}
BENCHMARK(BM_SortUniqueLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveDuplicateRows(benchmark::State& state) {
  const auto& rows = Rows(static_cast<std::size_t>(state.range(0)));
  std::size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<ContactList>();
    FillList(*list, rows);
    state.ResumeTiming();
    removed = list->RemoveDuplicateRows();
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_RemoveDuplicateRows)
    ->Arg(20000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reference: every row against every later row, deleting the later one on an
// equal ContactKey. The keys are made once per row (kept beside the rows), which
// makes the reference faster than comparing freshly joined keys.
void BM_PairwiseDuplicateRows(benchmark::State& state) {
  const auto& source = Rows(static_cast<std::size_t>(state.range(0)));
  std::size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ContactList list;
    FillList(list, source);
    std::vector<ContactRecord> rows = list.Rows();
    state.ResumeTiming();
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const auto& r : rows) keys.push_back(ContactKey(r));
    const std::size_t before = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = i + 1; j < rows.size();) {
        if (keys[j] == keys[i]) {
          rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
          keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
          ++j;
        }
        PumpEvents();
      }
      PumpEvents();
    }
    removed = before - rows.size();
  }
  state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_PairwiseDuplicateRows)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Harvested rows arriving in random order, each taking its sorted place.
void BM_AppendRows(benchmark::State& state) {
  const auto& rows = Rows(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto list = std::make_unique<ContactList>();
    FillList(*list, rows);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int WriteLines(const char* path) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& line : SortInput()) out << line << "\r\n";
  out.close();
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace sarvex::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-lines") == 0) {
    return sarvex::bench::WriteLines(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
