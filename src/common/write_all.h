#pragma once
// Writing every byte to a file descriptor: a write may take part of what it is
// given, and a signal may interrupt it.

#include <string_view>

namespace sarvex {

// Writes all of `bytes` to `fd`; 0, or the system's error number of the write
// that failed (part of the bytes may have been written by then).
int WriteAll(int fd, std::string_view bytes);

}  // namespace sarvex
