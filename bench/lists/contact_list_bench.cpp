// Filling the contact list and removing its duplicate rows, with the list's
// memory, in a process of its own (compare_lists.py runs one per row count):
//
//   contact_list_bench ROWS
//
// prints one JSON object: rows, fill_s (every row appended in random order,
// each taking its sorted place), dedupe_s (RemoveDuplicateRows, 30% duplicates),
// each also as processor time (_cpu_s), which other load on the machine moves
// less; removed, list_mib (resident memory the filled list added) and peak_mib
// (the process's peak). The rows are made one batch at a time, outside the timing.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench_data.h"
#include "common/event_pump.h"
#include "lists/contact_list.h"

namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Wall and processor seconds since the stopwatch was made.
class Stopwatch {
 public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()) {}
  double Wall() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
  }
  double Cpu() const { return CpuSeconds() - cpu_; }

 private:
  static double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc == 2 ? std::atol(argv[1]) : 0;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: contact_list_bench ROWS\n");
    return 2;
  }
  // The window's pump hook is in place while the commands run.
  sarvex::ScopedEventPump pump([] {});
  const sarvex::bench::ContactRowSource source(static_cast<std::size_t>(rows), 0.3);
  const double before = ResidentMiB();
  sarvex::ContactList list;
  double fill = 0, fillCpu = 0;
  std::vector<sarvex::ContactRecord> batch;
  for (std::size_t k = 0; k < source.Count();) {
    batch.clear();
    for (; k < source.Count() && batch.size() < 4096; ++k) batch.push_back(source.Row(k));
    const Stopwatch watch;
    for (auto& r : batch) list.Append(std::move(r));
    fill += watch.Wall();
    fillCpu += watch.Cpu();
  }
  batch = {};
  const double listMiB = ResidentMiB() - before;
  const Stopwatch watch;
  const std::size_t removed = list.RemoveDuplicateRows();
  const double dedupe = watch.Wall(), dedupeCpu = watch.Cpu();
  std::printf(
      "{\"rows\": %ld, \"fill_s\": %.3f, \"fill_cpu_s\": %.3f, \"dedupe_s\": %.3f, "
      "\"dedupe_cpu_s\": %.3f, \"removed\": %zu, \"list_mib\": %.1f, \"peak_mib\": %.1f}\n",
      rows, fill, fillCpu, dedupe, dedupeCpu, removed, listMiB, PeakMiB());
  return 0;
}
