#pragma once
// Every event handler runs behind this guard: an error ends the handler where it
// arose and is discarded, and the program goes on. The user sees nothing; the
// error is written to standard error for developers.

#include <exception>
#include <string_view>
#include <utility>

namespace sarvex {

// Writes "sarvex: <where>: <what>" to standard error.
void ReportDiscardedError(std::string_view where, std::string_view what) noexcept;

// Runs `step`; returns false when it raised an error, which is reported and dropped.
template <typename Step>
bool Guarded(std::string_view where, Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception& error) {
    ReportDiscardedError(where, error.what());
  } catch (...) {
    ReportDiscardedError(where, "unknown error");
  }
  return false;
}

}  // namespace sarvex
