#pragma once
// The event-pump hook: long loops call PumpEvents() between items so the window
// can handle pending events. The hook belongs to the calling thread (the window
// installs one on the interface thread; worker threads have none) and is called
// at most once per interval, so a loop may call PumpEvents() as often as it likes.

#include <chrono>
#include <functional>

namespace sarvex {

using EventPump = std::function<void()>;

// Installs the hook for the calling thread and returns the one it replaces.
EventPump SetEventPump(EventPump pump, std::chrono::milliseconds interval = std::chrono::milliseconds(15));

// The calling thread's interval.
std::chrono::milliseconds EventPumpInterval();

// Runs the calling thread's hook if the interval has passed since it last ran.
void PumpEvents();

// Installs a hook for the lifetime of the object, restoring the previous one after.
class ScopedEventPump {
 public:
  explicit ScopedEventPump(EventPump pump,
                           std::chrono::milliseconds interval = std::chrono::milliseconds(15));
  ~ScopedEventPump();
  ScopedEventPump(const ScopedEventPump&) = delete;
  ScopedEventPump& operator=(const ScopedEventPump&) = delete;

 private:
  EventPump previous_;
  std::chrono::milliseconds previousInterval_;
};

}  // namespace sarvex
