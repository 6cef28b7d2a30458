#pragma once
// Timed keyword switching: each tick puts the next line of the keyword list
// into the keyword box and searches it. The window owns the timer and the
// controls; this class owns the position and calls back.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sarvex {

class KeywordTicker {
 public:
  struct Hooks {
    std::function<void(const std::string&)> setKeyword;  // sets the keyword box's text
    std::function<void(int)> showPosition;               // sets the position box
    std::function<void()> search;                        // searches the keyword box's text
  };

  explicit KeywordTicker(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Switching on: back to the first line, then one tick at once.
  void Start(const std::vector<std::string>& lines);

  // One tick over the current keyword list. Takes line Index() (past the end:
  // empty), advances and shows the new position; an empty line is skipped once,
  // without showing the position; a non-empty keyword is searched. `lines` is
  // re-read after every callback, so the hooks may edit it.
  void Tick(const std::vector<std::string>& lines);

  // 0-based number of the next line to take.
  int Index() const { return index_; }
  // The position box changed: the next tick takes line `index`.
  void SetIndex(int index) { index_ = index; }

 private:
  std::string TakeLine(const std::vector<std::string>& lines);

  Hooks hooks_;
  int index_ = 0;
};

// The timer interval for `minutes` between keywords (the box allows 1 to 65535),
// capped at what a timer can hold.
std::chrono::milliseconds KeywordTimerInterval(int minutes);

}  // namespace sarvex
