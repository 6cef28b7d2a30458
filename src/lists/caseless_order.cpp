#include "lists/caseless_order.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

#include "common/byte_arena.h"
#include "common/event_pump.h"
#include "lists/caseless_keys.h"

namespace sarvex {
namespace {

// A line's place in the sort. `head` holds 8 bytes of the key from the depth the
// sort has reached, so most steps touch no key bytes.
struct Ranked {
  std::uint64_t head;
  const std::uint8_t* key;
  std::uint32_t size;  // with the terminating 0; kSameAsPrevious once sorted
  std::uint32_t index;
};

// Set in `size` of a sorted entry whose key equals the one before it.
constexpr std::uint32_t kSameAsPrevious = 0x80000000u;

// Keys hold no 0 byte before their terminating 0, so 8 key bytes padded with 0
// after the end compare as the key does, and a head with a 0 byte holds the end
// of its key.
std::uint64_t HeadAt(const Ranked& r, std::size_t depth) {
  if (depth + 8 <= r.size) {
    std::uint64_t bytes;
    std::memcpy(&bytes, r.key + depth, 8);
    return __builtin_bswap64(bytes);
  }
  std::uint64_t head = 0;
  for (std::size_t b = depth; b < depth + 8; ++b) head = (head << 8) | (b < r.size ? r.key[b] : 0);
  return head;
}

bool EndsInHead(std::uint64_t head) { return (head & 0xFF) == 0; }

// Makes the keys of lines [first, last) into entries[first, last).
void MakeKeys(const std::vector<std::string>& lines, std::size_t first, std::size_t last,
              std::vector<Ranked>& entries, ByteArena& arena, bool pump) {
  CaselessKeyMaker maker;
  for (std::size_t i = first; i < last; ++i) {
    const std::span<const std::uint8_t> key = maker.KeyOf(lines[i]);
    if (key.size() >= kSameAsPrevious) throw std::length_error("line too long to sort");
    // Keys stay where they are put, so entries can point into the arena.
    auto* stored = reinterpret_cast<std::uint8_t*>(arena.Allocate(key.size()));
    std::memcpy(stored, key.data(), key.size());
    Ranked& r = entries[i];
    r = {0, stored, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)};
    r.head = HeadAt(r, 0);
    if (pump) PumpEvents();
  }
}

// Runs work(part) for parts 0..parts-1, part 0 on the calling thread and each
// other part on a thread of its own; rethrows the first error.
template <class Work>
void RunInParallel(std::size_t parts, Work work) {
  std::vector<std::thread> workers;
  std::vector<std::exception_ptr> errors(parts);
  for (std::size_t p = 1; p < parts; ++p) {
    workers.emplace_back([&, p] {
      try {
        work(p);
      } catch (...) {
        errors[p] = std::current_exception();
      }
    });
  }
  try {
    work(0);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (auto& w : workers) w.join();
  for (const auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

// How many threads a list of `lines` lines is worth.
std::size_t PartsFor(std::size_t lines) {
  constexpr std::size_t kLinesPerThread = 50000;
  return std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), lines / kLinesPerThread), 1, 4);
}

// Keys for all lines, made by as many threads as there are cores for a long list.
// Only the calling thread pumps events.
std::vector<Ranked> MakeAllKeys(const std::vector<std::string>& lines,
                                std::vector<ByteArena>& arenas) {
  const std::size_t parts = PartsFor(lines.size());
  std::vector<Ranked> entries(lines.size());
  arenas.resize(parts);
  const auto bound = [&](std::size_t p) { return lines.size() * p / parts; };
  RunInParallel(parts, [&](std::size_t p) {
    MakeKeys(lines, bound(p), bound(p + 1), entries, arenas[p], p == 0);
  });
  return entries;
}

// Entries whose keys agree in their first `depth` bytes and whose heads hold the
// key bytes from there, still to be sorted.
struct Range {
  Ranked* first;
  Ranked* last;
  std::size_t depth;
  std::size_t Size() const { return static_cast<std::size_t>(last - first); }
};

// The sort: each step splits a range on the first byte where its heads differ
// (or, when it is short, sorts it on the heads), and leaves ranges that share
// more bytes as further steps. Equal keys end up in index order.
class KeySort {
 public:
  // Takes one range from the pending ones, sorts what it can and leaves the rest
  // pending; false when none is left.
  static bool Step(std::vector<Range>& pending) {
    if (pending.empty()) return false;
    const Range range = pending.back();
    pending.pop_back();
    if (range.Size() < kRadixMin) {
      SortShort(range, pending);
    } else {
      Split(range, pending);
    }
    return true;
  }

 private:
  // Below this many entries a range is sorted by comparing heads.
  static constexpr std::size_t kRadixMin = 64;

  // Entries with equal keys: into index order, each marked as the previous one's equal.
  static void SettleEqual(Ranked* first, Ranked* last) {
    std::sort(first, last, [](const Ranked& a, const Ranked& b) { return a.index < b.index; });
    for (Ranked* r = first + 1; r < last; ++r) r->size |= kSameAsPrevious;
  }

  // Entries whose heads are all equal: equal keys if the heads hold the keys'
  // end, else the heads move on 8 bytes. A run of one line repeated many times
  // is settled at once, not 8 bytes a step.
  static void GoDeeper(const Range& range, std::vector<Range>& pending) {
    if (EndsInHead(range.first->head)) {
      SettleEqual(range.first, range.last);
      return;
    }
    const std::size_t next = range.depth + 8;
    const Ranked& f = *range.first;
    if (std::all_of(range.first + 1, range.last, [&](const Ranked& r) {
          return r.size == f.size && std::memcmp(r.key + next, f.key + next, f.size - next) == 0;
        })) {
      SettleEqual(range.first, range.last);
      return;
    }
    for (Ranked* r = range.first; r != range.last; ++r) r->head = HeadAt(*r, next);
    pending.push_back({range.first, range.last, next});
  }

  static void SortShort(const Range& range, std::vector<Range>& pending) {
    std::sort(range.first, range.last, [](const Ranked& a, const Ranked& b) {
      return a.head != b.head ? a.head < b.head : a.index < b.index;
    });
    for (Ranked* run = range.first; run != range.last;) {
      Ranked* end = run + 1;
      while (end != range.last && end->head == run->head) ++end;
      if (end - run > 1) GoDeeper({run, end, range.depth}, pending);
      run = end;
    }
  }

  // Distributes the range in place on the first byte where its heads differ.
  static void Split(const Range& range, std::vector<Range>& pending) {
    std::uint64_t differ = 0;
    for (const Ranked* r = range.first; r != range.last; ++r) differ |= r->head ^ range.first->head;
    if (differ == 0) {
      GoDeeper(range, pending);
      return;
    }
    const int shift = 56 - std::countl_zero(differ) / 8 * 8;
    const auto digit = [shift](const Ranked& r) { return (r.head >> shift) & 0xFF; };
    std::array<std::size_t, 256> count{};
    for (const Ranked* r = range.first; r != range.last; ++r) ++count[digit(*r)];
    std::array<Ranked*, 257> bucket;
    bucket[0] = range.first;
    for (std::size_t d = 0; d < 256; ++d) bucket[d + 1] = bucket[d] + count[d];
    std::array<Ranked*, 256> fill;
    std::copy(bucket.begin(), bucket.end() - 1, fill.begin());
    for (std::size_t d = 0; d < 256; ++d) {
      while (fill[d] != bucket[d + 1]) {
        Ranked moving = *fill[d];
        for (std::size_t to = digit(moving); to != d; to = digit(moving)) {
          std::swap(moving, *fill[to]++);
        }
        *fill[d]++ = moving;
      }
    }
    // A 0 byte is the end of the key: the keys before it agree.
    if (count[0] > 1) SettleEqual(bucket[0], bucket[1]);
    for (std::size_t d = 1; d < 256; ++d) {
      if (count[d] > 1) pending.push_back({bucket[d], bucket[d + 1], range.depth});
    }
  }
};

// Sorts all entries on up to two cores: the first steps split the entries until
// no range holds more than half of them; then each core takes the largest range
// left, sorts it, and comes back for the next.
void SortAll(std::vector<Ranked>& entries) {
  std::vector<Range> ranges = {{entries.data(), entries.data() + entries.size(), 0}};
  if (PartsFor(entries.size()) < 2) {
    while (KeySort::Step(ranges)) {
    }
    return;
  }
  const auto bySize = [](const Range& a, const Range& b) { return a.Size() < b.Size(); };
  for (;;) {
    const auto largest = std::max_element(ranges.begin(), ranges.end(), bySize);
    if (largest == ranges.end() || largest->Size() <= entries.size() / 2) break;
    std::iter_swap(largest, ranges.end() - 1);
    KeySort::Step(ranges);
  }
  std::sort(ranges.begin(), ranges.end(), bySize);
  std::atomic<std::size_t> taken = 0;
  RunInParallel(2, [&](std::size_t) {
    std::vector<Range> own;
    for (std::size_t k; (k = taken++) < ranges.size();) {
      own.push_back(ranges[ranges.size() - 1 - k]);
      while (KeySort::Step(own)) {
      }
    }
  });
}

}  // namespace

CaselessRanking RankCaseless(const std::vector<std::string>& lines) {
  if (lines.size() > UINT32_MAX) throw std::length_error("list too large to sort");
  std::vector<ByteArena> arenas;
  std::vector<Ranked> entries = MakeAllKeys(lines, arenas);
  SortAll(entries);
  CaselessRanking ranking;
  ranking.order.reserve(lines.size());
  ranking.startsGroup.reserve(lines.size());
  for (const Ranked& r : entries) {
    ranking.order.push_back(r.index);
    ranking.startsGroup.push_back((r.size & kSameAsPrevious) == 0);
  }
  return ranking;
}

}  // namespace sarvex
