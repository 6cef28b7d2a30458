#pragma once
// A sequence kept in chunks of at most kMaxChunk elements, so that inserting or
// erasing in the middle of millions of elements moves a few hundred of them, not
// the whole sequence. The chunk sizes sit in a Fenwick tree, so that reaching
// element i and keeping the counts after an insertion or erasure both cost a
// logarithm, not a pass over all chunks. Copyable elements also keep a copy of
// each chunk's first element in one small array, so that a binary search over
// the chunks reads no chunk's own memory.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace sarvex {

template <class T>
class ChunkedSequence {
 public:
  static constexpr std::size_t kMaxChunk = 256;

  std::size_t size() const { return size_; }

  T& operator[](std::size_t i) {
    const auto [c, offset] = Locate(i);
    return chunks_[c][offset];
  }
  const T& operator[](std::size_t i) const {
    const auto [c, offset] = Locate(i);
    return chunks_[c][offset];
  }

  // Inserts before position pos (0..size()).
  void insert(std::size_t pos, T value) {
    if (chunks_.empty()) {
      chunks_.push_back(NewChunk());
      chunks_.back().push_back(std::move(value));
      size_ = 1;
      RebuildCounts();
      RebuildFronts();
      return;
    }
    // Position size() goes to the end of the last chunk.
    const auto [c, offset] =
        pos == size_ ? std::pair{chunks_.size() - 1, chunks_.back().size()} : Locate(pos);
    auto& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    ++size_;
    if (chunk.size() > kMaxChunk) {
      std::vector<T> tail = NewChunk();
      tail.insert(tail.end(), std::make_move_iterator(chunk.begin() + kMaxChunk / 2),
                  std::make_move_iterator(chunk.end()));
      chunk.resize(kMaxChunk / 2);
      chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(tail));
      RebuildCounts();
      if constexpr (kKeepsFronts) {
        fronts_.insert(fronts_.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                       chunks_[c + 1].front());
      }
      if (offset == 0) SetFront(c);
      return;
    }
    AddToCount(c, +1);
    if (offset == 0) SetFront(c);
  }

  void erase(std::size_t pos) {
    const auto [c, offset] = Locate(pos);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    if (chunk.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      RebuildCounts();
      if constexpr (kKeepsFronts) fronts_.erase(fronts_.begin() + static_cast<std::ptrdiff_t>(c));
      return;
    }
    AddToCount(c, -1);
    if (offset == 0) SetFront(c);
  }

  void clear() {
    chunks_.clear();
    counts_.clear();
    fronts_.clear();
    size_ = 0;
  }

  // Erases, in place, every element for which drop(element) is true; drop sees
  // the elements once each, in order.
  template <class Drop>
  void EraseIf(Drop drop) {
    for (auto& chunk : chunks_) {
      std::size_t kept = 0;
      for (std::size_t k = 0; k < chunk.size(); ++k) {
        if (drop(chunk[k])) continue;
        if (kept != k) chunk[kept] = std::move(chunk[k]);
        ++kept;
      }
      chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(kept), chunk.end());
    }
    std::erase_if(chunks_, [](const std::vector<T>& chunk) { return chunk.empty(); });
    size_ = 0;
    for (const auto& chunk : chunks_) size_ += chunk.size();
    RebuildCounts();
    RebuildFronts();
  }

  // Every element in order, moved out; the sequence is left empty.
  std::vector<T> TakeAll() {
    std::vector<T> all;
    all.reserve(size_);
    for (auto& chunk : chunks_) {
      std::move(chunk.begin(), chunk.end(), std::back_inserter(all));
    }
    clear();
    return all;
  }

  void Assign(std::vector<T> items) {
    clear();
    for (std::size_t at = 0; at < items.size(); at += kMaxChunk / 2) {
      const auto first = items.begin() + static_cast<std::ptrdiff_t>(at);
      const auto last =
          items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), at + kMaxChunk / 2));
      chunks_.push_back(NewChunk());
      chunks_.back().insert(chunks_.back().end(), std::make_move_iterator(first),
                            std::make_move_iterator(last));
    }
    size_ = items.size();
    RebuildCounts();
    RebuildFronts();
  }

  // In a sequence sorted so that `before(e)` holds for a prefix of it: the length
  // of that prefix, found chunk by chunk.
  template <class Before>
  std::size_t PartitionPoint(Before before) const {
    std::size_t c;
    if constexpr (kKeepsFronts) {
      c = PrefetchingPartitionPoint(fronts_, before);
    } else {
      c = static_cast<std::size_t>(
          std::partition_point(chunks_.begin(), chunks_.end(),
                               [&](const std::vector<T>& chunk) { return before(chunk.front()); }) -
          chunks_.begin());
    }
    if (c == 0) return 0;
    --c;
    return Start(c) + PrefetchingPartitionPoint(chunks_[c], before);
  }

  template <class F>
  void ForEach(F f) const {
    for (const auto& chunk : chunks_) {
      for (const T& item : chunk) f(item);
    }
  }

 private:
  static constexpr bool kKeepsFronts = std::is_copy_constructible_v<T>;

  // std::partition_point over the items, asking the memory for both possible
  // next probes before testing the current one: the items of a chunk found at
  // random are seldom in the processor's cache, and this overlaps the waits.
  template <class Before>
  static std::size_t PrefetchingPartitionPoint(const std::vector<T>& items, Before before) {
    std::size_t first = 0, n = items.size();
    while (n > 0) {
      const std::size_t half = n / 2;
      __builtin_prefetch(items.data() + first + half / 2);
      __builtin_prefetch(items.data() + first + half + 1 + (n - half - 1) / 2);
      if (before(items[first + half])) {
        first += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    return first;
  }

  // A chunk never grows past kMaxChunk + 1 elements before it is split: made
  // with room for them, it is never moved to a bigger buffer.
  static std::vector<T> NewChunk() {
    std::vector<T> chunk;
    chunk.reserve(kMaxChunk + 1);
    return chunk;
  }

  // counts_ is a Fenwick tree over the chunk sizes: counts_[k - 1] holds the
  // sizes of chunks (k - lowbit(k), k], 1-based.
  void RebuildCounts() {
    // Resized rather than assigned: one chunk more is one element more, not a
    // new buffer.
    counts_.resize(chunks_.size());
    std::fill(counts_.begin(), counts_.end(), 0);
    for (std::size_t k = 1; k <= counts_.size(); ++k) {
      counts_[k - 1] += chunks_[k - 1].size();
      const std::size_t parent = k + (k & (~k + 1));
      if (parent <= counts_.size()) counts_[parent - 1] += counts_[k - 1];
    }
  }

  void AddToCount(std::size_t c, int by) {
    for (std::size_t k = c + 1; k <= counts_.size(); k += k & (~k + 1)) {
      counts_[k - 1] += static_cast<std::size_t>(by);
    }
  }

  // Index of the first element of chunk c.
  std::size_t Start(std::size_t c) const {
    std::size_t start = 0;
    for (std::size_t k = c; k > 0; k -= k & (~k + 1)) start += counts_[k - 1];
    return start;
  }

  // Chunk and offset of element i (< size()): the descent of the Fenwick tree.
  std::pair<std::size_t, std::size_t> Locate(std::size_t i) const {
    std::size_t c = 0;  // chunks before the one holding element i
    for (std::size_t step = std::bit_floor(counts_.size()); step > 0; step >>= 1) {
      if (c + step <= counts_.size() && counts_[c + step - 1] <= i) {
        c += step;
        i -= counts_[c - 1];
      }
    }
    return {c, i};
  }

  void SetFront(std::size_t c) {
    if constexpr (kKeepsFronts) fronts_[c] = chunks_[c].front();
  }
  void RebuildFronts() {
    if constexpr (kKeepsFronts) {
      fronts_.clear();
      for (const auto& chunk : chunks_) fronts_.push_back(chunk.front());
    }
  }

  std::vector<std::vector<T>> chunks_;
  std::vector<std::size_t> counts_;  // the Fenwick tree of the chunk sizes
  std::vector<T> fronts_;            // the first element of each chunk (kKeepsFronts)
  std::size_t size_ = 0;
};

}  // namespace sarvex
