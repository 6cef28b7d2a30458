#include "common/event_pump.h"

#include <gtest/gtest.h>

#include <thread>

namespace sarvex {
namespace {

using namespace std::chrono_literals;

TEST(EventPump, AHookIsCalledOnlyWhileItsScopeLasts) {
  int calls = 0;
  {
    ScopedEventPump scope([&] { ++calls; }, 0ms);
    PumpEvents();
  }
  PumpEvents();  // no hook now: nothing is called, nothing fails
  EXPECT_EQ(calls, 1);
}

TEST(EventPump, RunsByElapsedTimeNotPerCall) {
  int calls = 0;
  {
    ScopedEventPump scope([&] { ++calls; }, 1h);
    for (int i = 0; i < 100000; ++i) PumpEvents();
  }
  EXPECT_EQ(calls, 0);  // however many calls, the interval has not passed
  ScopedEventPump scope([&] { ++calls; }, 20ms);
  std::this_thread::sleep_for(40ms);  // past the interval and a tick of the coarse clock
  PumpEvents();
  EXPECT_EQ(calls, 1);
}

TEST(EventPump, HookBelongsToItsThreadAndScopeRestores) {
  int outer = 0;
  ScopedEventPump scope([&] { ++outer; }, 0ms);
  {
    int inner = 0;
    ScopedEventPump nested([&] { ++inner; }, 0ms);
    PumpEvents();
    EXPECT_EQ(inner, 1);
    std::thread([] { PumpEvents(); }).join();  // no hook on another thread
  }
  PumpEvents();
  EXPECT_EQ(outer, 1);
}

}  // namespace
}  // namespace sarvex
