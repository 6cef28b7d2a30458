#pragma once
// A sequence kept in chunks of at most kMaxChunk elements, so that inserting or
// erasing in the middle of a million elements moves a chunk, not the whole
// sequence; reaching element i costs a binary search over the chunk starts.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace sarvex {

template <class T>
class ChunkedSequence {
 public:
  static constexpr std::size_t kMaxChunk = 1024;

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
      chunks_.emplace_back();
      starts_.push_back(0);
    }
    // Position size() goes to the end of the last chunk.
    const auto [c, offset] =
        pos == size_ ? std::pair{chunks_.size() - 1, chunks_.back().size()} : Locate(pos);
    auto& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    ++size_;
    ShiftStartsAfter(c, +1);
    if (chunk.size() > kMaxChunk) {
      std::vector<T> tail(std::make_move_iterator(chunk.begin() + kMaxChunk / 2),
                          std::make_move_iterator(chunk.end()));
      chunk.resize(kMaxChunk / 2);
      const std::size_t tailStart = starts_[c] + kMaxChunk / 2;
      chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(tail));
      starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c) + 1, tailStart);
    }
  }

  void erase(std::size_t pos) {
    const auto [c, offset] = Locate(pos);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    ShiftStartsAfter(c, -1);
    if (chunk.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(c));
    }
  }

  void clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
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
      chunks_.emplace_back(std::make_move_iterator(first), std::make_move_iterator(last));
      starts_.push_back(at);
    }
    size_ = items.size();
  }

  // In a sequence sorted so that `before(e)` holds for a prefix of it: the length
  // of that prefix, found chunk by chunk.
  template <class Before>
  std::size_t PartitionPoint(Before before) const {
    const auto after =
        std::partition_point(chunks_.begin(), chunks_.end(),
                             [&](const std::vector<T>& chunk) { return before(chunk.front()); });
    if (after == chunks_.begin()) return 0;
    const auto c = static_cast<std::size_t>(after - chunks_.begin()) - 1;
    const auto& chunk = chunks_[c];
    return starts_[c] +
           static_cast<std::size_t>(std::partition_point(chunk.begin(), chunk.end(), before) -
                                    chunk.begin());
  }

  template <class F>
  void ForEach(F f) const {
    for (const auto& chunk : chunks_) {
      for (const T& item : chunk) f(item);
    }
  }

 private:
  // Chunk and offset of element i (< size()).
  std::pair<std::size_t, std::size_t> Locate(std::size_t i) const {
    const auto c = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) -
                                            starts_.begin()) -
                   1;
    return {c, i - starts_[c]};
  }

  // The chunks after c start one element later (+1) or earlier (-1).
  void ShiftStartsAfter(std::size_t c, int by) {
    for (std::size_t k = c + 1; k < starts_.size(); ++k) starts_[k] += static_cast<std::size_t>(by);
  }

  std::vector<std::vector<T>> chunks_;
  std::vector<std::size_t> starts_;  // index of the first element of each chunk
  std::size_t size_ = 0;
};

}  // namespace sarvex
