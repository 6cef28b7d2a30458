#pragma once
// What every fuzz target shares: a failed expectation reports itself and aborts,
// so that libFuzzer keeps the input as a crash; and the input split into the
// values a target needs.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sarvex::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz expectation failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

// Reads values off the front of the input; whatever is left is the text.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // One byte, or 0 when the input is used up.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  // The bytes up to the next `end` byte (dropped), or all that is left.
  std::string_view Until(char end) {
    const std::size_t at = rest_.find(end);
    const std::string_view part = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return part;
  }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace sarvex::fuzz

#define FUZZ_EXPECT(condition) \
  ((condition) ? (void)0 : ::sarvex::fuzz::Fail(#condition, __FILE__, __LINE__))
