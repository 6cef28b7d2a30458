#pragma once
// A file damaged in the middle, as a disk fault leaves it: pages of it
// overwritten with random bytes (the same bytes on every run).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace sarvex::test {

// Overwrites pages `first` to `last` (counted from 1) of `file` with noise.
inline void OverwritePagesWithNoise(const std::filesystem::path& file, std::size_t first,
                                    std::size_t last, std::size_t pageSize = 4096) {
  std::string noise((last - first + 1) * pageSize, '\0');
  std::uint32_t state = 12345;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>((first - 1) * pageSize));
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

}  // namespace sarvex::test
