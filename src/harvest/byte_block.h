#pragma once
// Classifies 64 bytes at once: each test gives a 64-bit mask whose bit i is set
// when byte i of the block passes. The scanners use it to step over text that
// cannot hold what they look for, and to find where a run of some bytes ends,
// without a branch per byte. The block must lie wholly inside the buffer.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sarvex {

class ByteBlock64 {
 public:
  static constexpr int kSize = 64;

  explicit ByteBlock64(const unsigned char* p)
#if defined(__SSE2__)
      : v0_(Load(p)),
        v1_(Load(p + 16)),
        v2_(Load(p + 32)),
        v3_(Load(p + 48)){}
#else
  {
    for (int i = 0; i < kSize; ++i) b_[i] = p[i];
  }
#endif

        // Bytes c with low <= c <= high.
        std::uint64_t InRange(unsigned char low, unsigned char high) const {
#if defined(__SSE2__)
    const __m128i lo = _mm_set1_epi8(static_cast<char>(low));
    const __m128i span = _mm_set1_epi8(static_cast<char>(high - low));
    return Collect([&](__m128i v) {
      const __m128i t = _mm_sub_epi8(v, lo);
      return _mm_cmpeq_epi8(_mm_min_epu8(t, span), t);  // t <= span, unsigned
    });
#else
    return Collect([&](unsigned char c) { return c >= low && c <= high; });
#endif
  }

  // ASCII letters of either case.
  std::uint64_t Letters() const {
#if defined(__SSE2__)
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a');
    const __m128i span = _mm_set1_epi8('z' - 'a');
    return Collect([&](__m128i v) {
      const __m128i t = _mm_sub_epi8(_mm_or_si128(v, lower), a);
      return _mm_cmpeq_epi8(_mm_min_epu8(t, span), t);
    });
#else
    return Collect(
        [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
#endif
  }

  std::uint64_t Equal(unsigned char value) const {
#if defined(__SSE2__)
    const __m128i x = _mm_set1_epi8(static_cast<char>(value));
    return Collect([&](__m128i v) { return _mm_cmpeq_epi8(v, x); });
#else
    return Collect([&](unsigned char c) { return c == value; });
#endif
  }

 private:
#if defined(__SSE2__)
  static __m128i Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static std::uint64_t Bits(__m128i m) { return static_cast<std::uint16_t>(_mm_movemask_epi8(m)); }
  template <typename Test>
  std::uint64_t Collect(Test test) const {
    return Bits(test(v0_)) | Bits(test(v1_)) << 16 | Bits(test(v2_)) << 32 | Bits(test(v3_)) << 48;
  }
  __m128i v0_, v1_, v2_, v3_;
#else
  template <typename Test>
  std::uint64_t Collect(Test test) const {
    std::uint64_t mask = 0;
    for (int i = kSize - 1; i >= 0; --i) mask = (mask << 1) | (test(b_[i]) ? 1u : 0u);
    return mask;
  }
  unsigned char b_[kSize];
#endif
};

// Bits [from, to) set, 0 <= from <= to <= 64.
inline std::uint64_t BitRange(int from, int to) {
  const std::uint64_t upTo = to >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
  const std::uint64_t below = from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << from) - 1;
  return upTo & ~below;
}

}  // namespace sarvex
