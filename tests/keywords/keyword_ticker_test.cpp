#include "keywords/keyword_ticker.h"

#include <gtest/gtest.h>

#include <climits>

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

// Records what a tick does to the window, in order.
struct Window {
  // Holds the last keyword set, so the search event shows what the search would use.
  std::string keywordBox;
  Lines events;
  KeywordTicker ticker{{
      [this](const std::string& k) {
        keywordBox = k;
        events.push_back("key:" + k);
      },
      [this](int p) { events.push_back("pos:" + std::to_string(p)); },
      [this] { events.push_back("search:" + keywordBox); },
  }};
};

TEST(KeywordTicker, SkipsOneEmptyLineAndStopsSearchingAtTheEnd) {
  Window w;
  const Lines lines = {"k1", "", "k2"};
  w.ticker.Start(lines);
  EXPECT_EQ(w.events, (Lines{"key:k1", "pos:1", "search:k1"}));
  w.events.clear();
  w.ticker.Tick(lines);
  // From index 1 the empty line gives pos 2, then k2 is read in the same tick and searched,
  // leaving the index at 3.
  EXPECT_EQ(w.events, (Lines{"key:", "pos:2", "key:k2", "search:k2"}));
  EXPECT_EQ(w.ticker.Index(), 3);
  w.events.clear();
  w.ticker.Tick(lines);
  // Both reads fall past the end, so the box is set empty twice and no search runs.
  EXPECT_EQ(w.events, (Lines{"key:", "pos:4", "key:"}));
  EXPECT_EQ(w.ticker.Index(), 5);
}

TEST(KeywordTicker, OnlyOneEmptyLineIsSkippedPerTick) {
  Window w;
  const Lines lines = {"", "", "k"};
  w.ticker.Tick(lines);
  // The second empty line is shown but not skipped, so this tick ends with an empty box and no
  // search; the next tick reads k at index 2.
  EXPECT_EQ(w.events, (Lines{"key:", "pos:1", "key:"}));
  w.events.clear();
  w.ticker.Tick(lines);
  EXPECT_EQ(w.events, (Lines{"key:k", "pos:3", "search:k"}));
}

TEST(KeywordTicker, PositionBoxChoosesTheNextLineAndStartResets) {
  Window w;
  const Lines lines = {"a", "b", "c"};
  // The next tick reads lines[2].
  w.ticker.SetIndex(2);
  w.ticker.Tick(lines);
  EXPECT_EQ(w.keywordBox, "c");
  w.ticker.Start(lines);
  EXPECT_EQ(w.keywordBox, "a");
  EXPECT_EQ(w.ticker.Index(), 1);
}

TEST(KeywordTicker, PositionsOutsideTheListReadEmpty) {
  Window w;
  const Lines lines = {"a"};
  // From INT_MAX - 1 or INT_MAX the index reaches INT_MAX and goes no further.
  for (int index : {-5, 1, 1000, INT_MAX - 1, INT_MAX}) {
    w.ticker.SetIndex(index);
    w.events.clear();
    w.ticker.Tick(lines);
    EXPECT_EQ(w.keywordBox, "") << index;
    EXPECT_EQ(w.events.back(), "key:") << index;
  }
  EXPECT_EQ(w.ticker.Index(), INT_MAX);
}

TEST(KeywordTicker, ListEditedByACallbackIsReadAfresh) {
  Lines lines = {"", "k"};
  KeywordTicker ticker({[&](const std::string&) { lines.clear(); }, nullptr, nullptr});
  ticker.Tick(lines);  // the second read finds the list emptied
  EXPECT_EQ(ticker.Index(), 2);
}

TEST(KeywordTicker, MissingHooksAreSkipped) {
  // With every hook empty, Start and Tick still move the index: 1 after Start, then the empty line
  // and one read past the end make 3.
  KeywordTicker ticker({});
  ticker.Start({"a", ""});
  ticker.Tick({"a", ""});
  EXPECT_EQ(ticker.Index(), 3);
}

TEST(KeywordTimerInterval, MinutesToMillisecondsWithinWhatATimerHolds) {
  using std::chrono::milliseconds;
  EXPECT_EQ(KeywordTimerInterval(1), milliseconds(60000));
  EXPECT_EQ(KeywordTimerInterval(10), milliseconds(600000));
  // 35791 × 60000 = 2,147,460,000 fits in an int; 35792 × 60000 = 2,147,520,000 does not, so the
  // interval is held at INT_MAX.
  EXPECT_EQ(KeywordTimerInterval(35791), milliseconds(2147460000));
  EXPECT_EQ(KeywordTimerInterval(35792), milliseconds(INT_MAX));
  EXPECT_EQ(KeywordTimerInterval(65535), milliseconds(INT_MAX));
  // Zero and negative minutes give one minute.
  EXPECT_EQ(KeywordTimerInterval(0), milliseconds(60000));
  EXPECT_EQ(KeywordTimerInterval(-3), milliseconds(60000));
}

}  // namespace
}  // namespace sarvex
