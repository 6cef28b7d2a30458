#include "common/event_pump.h"

#include <time.h>

namespace sarvex {
namespace {

// The coarse clock costs a fraction of the precise one and ticks every few
// milliseconds, plenty for a 15 ms interval; loops call PumpEvents() very often.
std::chrono::nanoseconds CoarseNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

struct PumpState {
  EventPump pump;
  std::chrono::milliseconds interval{20};
  std::chrono::nanoseconds last{};
};

thread_local PumpState state;

}  // namespace

EventPump SetEventPump(EventPump pump, std::chrono::milliseconds interval) {
  EventPump previous = std::move(state.pump);
  state.pump = std::move(pump);
  state.interval = interval;
  state.last = CoarseNow();
  return previous;
}

std::chrono::milliseconds EventPumpInterval() { return state.interval; }

void PumpEvents() {
  if (!state.pump) return;
  const auto now = CoarseNow();
  if (now - state.last < state.interval) return;
  // Stamped before the call: a handler run by the hook may loop and pump again,
  // as nested event loops do, but not within the same interval.
  state.last = now;
  EventPump pump = state.pump;  // the hook may replace itself while it runs
  pump();
}

ScopedEventPump::ScopedEventPump(EventPump pump, std::chrono::milliseconds interval)
    : previousInterval_(EventPumpInterval()) {
  previous_ = SetEventPump(std::move(pump), interval);
}

ScopedEventPump::~ScopedEventPump() { SetEventPump(std::move(previous_), previousInterval_); }

}  // namespace sarvex
