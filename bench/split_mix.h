#pragma once
// A small fixed random generator, so generated benchmark inputs are the same on
// every machine.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sarvex::bench {

class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  std::string Digits(std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + Below(10)));
    return s;
  }
  template <std::size_t N>
  const char* Pick(const char* const (&from)[N]) {
    return from[Below(N)];
  }

 private:
  std::uint64_t state_;
};

}  // namespace sarvex::bench
