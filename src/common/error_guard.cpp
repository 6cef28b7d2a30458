/*
 * Writes one line per discarded error to standard error.
 */
#include "common/error_guard.h"

#include <cstdio>
#include <string>

namespace sarvex {

void ReportDiscardedError(std::string_view where, std::string_view what) noexcept {
  try {
    const std::string line = "sarvex: " + std::string(where) + ": " + std::string(what) + "\n";
    std::fputs(line.c_str(), stderr);
  } catch (...) {
    std::fputs("sarvex: error discarded\n", stderr);
  }
}

}  // namespace sarvex
