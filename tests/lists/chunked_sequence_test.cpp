#include "lists/chunked_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace sarvex {
namespace {

std::vector<int> Contents(const ChunkedSequence<std::unique_ptr<int>>& seq) {
  std::vector<int> out;
  seq.ForEach([&out](const std::unique_ptr<int>& p) { out.push_back(*p); });
  return out;
}

// Random insertions and deletions across many chunk splits and merges give the
// same sequence as a plain vector, element by element.
TEST(ChunkedSequence, BehavesLikeAVector) {
  std::mt19937 rng(3);
  ChunkedSequence<std::unique_ptr<int>> seq;
  std::vector<int> model;
  for (int step = 0; step < 40000; ++step) {
    const bool grow = model.empty() || rng() % 100 < (step < 20000 ? 70 : 30);
    if (grow) {
      // Favour the ends, where harvesting and sorted names put rows.
      const std::size_t r = rng() % 4;
      const std::size_t pos = r == 0 ? 0 : r == 1 ? model.size() : rng() % (model.size() + 1);
      seq.insert(pos, std::make_unique<int>(step));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(pos), step);
    } else {
      const std::size_t pos = rng() % model.size();
      seq.erase(pos);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    ASSERT_EQ(seq.size(), model.size());
    if (step % 997 == 0) {
      ASSERT_EQ(Contents(seq), model) << step;
      for (std::size_t i = 0; i < model.size(); i += 37) ASSERT_EQ(*seq[i], model[i]) << i;
    }
  }
  ASSERT_EQ(Contents(seq), model);

  std::vector<std::unique_ptr<int>> all = seq.TakeAll();
  EXPECT_EQ(seq.size(), 0u);
  ASSERT_EQ(all.size(), model.size());
  seq.Assign(std::move(all));
  EXPECT_EQ(Contents(seq), model);
  seq.insert(seq.size(), std::make_unique<int>(-1));
  EXPECT_EQ(*seq[seq.size() - 1], -1);
  seq.clear();
  seq.insert(0, std::make_unique<int>(5));
  EXPECT_EQ(Contents(seq), std::vector<int>{5});
}

// A sorted sequence kept by inserting at PartitionPoint, with deletions that
// empty and refill chunks, finds the places a sorted vector finds.
TEST(ChunkedSequence, PartitionPointFindsThePlaceInASortedSequence) {
  std::mt19937 rng(5);
  ChunkedSequence<int> seq;
  std::vector<int> model;
  for (int step = 0; step < 30000; ++step) {
    if (!model.empty() && rng() % 100 < (step < 15000 ? 30 : 60)) {
      const std::size_t pos = rng() % 4 == 0 ? 0 : rng() % model.size();
      seq.erase(pos);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(pos));
      continue;
    }
    const int value = static_cast<int>(rng() % 5000);
    const std::size_t at = seq.PartitionPoint([value](int e) { return e <= value; });
    const auto expected = std::upper_bound(model.begin(), model.end(), value);
    ASSERT_EQ(at, static_cast<std::size_t>(expected - model.begin())) << step;
    seq.insert(at, value);
    model.insert(expected, value);
  }
  std::vector<int> contents;
  seq.ForEach([&contents](int e) { contents.push_back(e); });
  EXPECT_EQ(contents, model);

  // Erasing in place, whole chunks included, leaves places and positions right.
  seq.EraseIf([](int e) { return e % 3 != 0 || e < 2500; });
  std::erase_if(model, [](int e) { return e % 3 != 0 || e < 2500; });
  ASSERT_EQ(seq.size(), model.size());
  for (int value = 0; value < 5000; value += 7) {
    const std::size_t at = seq.PartitionPoint([value](int e) { return e <= value; });
    ASSERT_EQ(at, static_cast<std::size_t>(std::upper_bound(model.begin(), model.end(), value) -
                                           model.begin()))
        << value;
    if (at < model.size()) {
      ASSERT_EQ(seq[at], model[at]);
    }
  }
}

}  // namespace
}  // namespace sarvex
