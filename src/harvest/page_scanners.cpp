// The two scanners the page-file jobs run over whole pages: e-mail addresses and
// digit runs. Both are linear in the buffer and skip the bytes that cannot matter
// with memchr (addresses) or a 16-byte vector test (digits).

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "common/event_pump.h"
#include "harvest/text_utils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sarvex {
namespace {

constexpr std::size_t kPumpChunk = 64 * 1024;

// ---- e-mail addresses -------------------------------------------------------

using ByteTable = std::array<bool, 256>;

ByteTable WordBytes(unsigned char separator) {
  ByteTable word{};
  for (int c = 'a'; c <= 'z'; ++c) word[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) word[c] = true;
  for (int c = '0'; c <= '9'; ++c) word[c] = true;
  word['_'] = true;
  word['.'] = true;
  word[separator] = false;
  return word;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The address candidate of the separator at index `sep`, as [start, end) of the
// buffer, or nothing when the candidate is sure to be rejected for want of exactly
// one separator. The candidate is collected forward from the word bytes before
// the separator; a "." or separator that follows a ".", "_" or separator removes
// that last byte and ends the collection.
struct Span {
  std::size_t start;
  std::size_t end;
};

std::optional<Span> CollectCandidate(const unsigned char* d, std::size_t n, std::size_t sep,
                                     const ByteTable& word, unsigned char separator) {
  std::size_t start = sep;
  while (start > 0 && word[d[start - 1]]) --start;
  if (sep - start < 2) return std::nullopt;

  // Local part: the collection ends before the separator at ".." or "_.", and
  // at "." or "_" right before it; the candidate then lacks a separator.
  for (std::size_t p = start + 1; p < sep; ++p) {
    if (d[p] == '.' && (d[p - 1] == '.' || d[p - 1] == '_')) return std::nullopt;
  }
  if (d[sep - 1] == '.' || d[sep - 1] == '_') return std::nullopt;

  // Domain part, after the separator.
  std::size_t end = sep + 1;
  while (end < n) {
    const unsigned char c = d[end];
    const unsigned char last = d[end - 1];
    const bool lastEndsPart = last == '.' || last == '_' || last == separator;
    if (c == separator) {
      if (last == separator) return std::nullopt;  // the first separator is removed
      if (lastEndsPart) return Span{start, end - 1};
      // A second separator is appended; only a "." or separator right after it
      // removes it again, otherwise the candidate keeps two separators or ends in one.
      if (end + 1 < n && (d[end + 1] == '.' || d[end + 1] == separator)) {
        return Span{start, end};
      }
      return std::nullopt;
    }
    if (c == '.') {
      if (lastEndsPart) {
        if (last == separator) return std::nullopt;  // the separator itself is removed
        return Span{start, end - 1};
      }
    } else if (!word[c]) {
      break;
    }
    ++end;
  }
  return Span{start, end};
}

// The acceptance rules for a candidate holding exactly one separator, at `sep`
// (index within the candidate).
bool IsAcceptable(std::string_view candidate, std::size_t sep) {
  if (candidate.size() < 8) return false;
  if (candidate.front() == '_') return false;
  const auto last = static_cast<unsigned char>(candidate.back());
  if (last == '.' || last == static_cast<unsigned char>(candidate[sep]) || IsDigit(last)) {
    return false;
  }
  const std::size_t dot = candidate.find('.');
  // 1-based: the first "." at byte 8 or later, more than 2 bytes after the
  // separator (so also after it: a "." in the local part rejects the address).
  return dot != std::string_view::npos && dot >= 7 && dot > sep + 2;
}

bool CaselessLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // same letters: a fixed order for letter case
}

// ---- digit runs -------------------------------------------------------------

// Index of the first ASCII digit in [from, to), or `to`.
std::size_t NextDigit(const unsigned char* d, std::size_t from, std::size_t to) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  auto digitMask = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
    const __m128i t = _mm_sub_epi8(v, zero);
    return _mm_cmpeq_epi8(_mm_min_epu8(t, nine), t);  // t <= 9 as unsigned
  };
  // Four blocks per test: digits are rare in page text.
  while (i + 64 <= to) {
    const __m128i any = _mm_or_si128(_mm_or_si128(digitMask(i), digitMask(i + 16)),
                                     _mm_or_si128(digitMask(i + 32), digitMask(i + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
    i += 64;
  }
  while (i + 16 <= to) {
    const int mask = _mm_movemask_epi8(digitMask(i));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 16;
  }
#endif
  while (i < to && !IsDigit(d[i])) ++i;
  return i;
}

}  // namespace

std::vector<std::string> FindMailAddresses(std::string_view buffer, char separator) {
  const auto sepByte = static_cast<unsigned char>(separator);
  const ByteTable word = WordBytes(sepByte);
  const auto* d = reinterpret_cast<const unsigned char*>(buffer.data());
  const std::size_t n = buffer.size();

  std::vector<std::string> found;
  std::string lastAccepted;  // as stored: with "@"
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t chunkEnd = std::min(n, pos + kPumpChunk);
    while (pos < chunkEnd) {
      const void* hit = memchr(d + pos, sepByte, chunkEnd - pos);
      if (!hit) {
        pos = chunkEnd;
        break;
      }
      const auto sep = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - d);
      pos = sep + 1;  // every separator starts its own attempt
      const std::optional<Span> span = CollectCandidate(d, n, sep, word, sepByte);
      if (!span) continue;
      const std::string_view candidate = buffer.substr(span->start, span->end - span->start);
      if (!IsAcceptable(candidate, sep - span->start) || candidate == lastAccepted) continue;
      std::string address(candidate);
      if (separator != '@') address[sep - span->start] = '@';
      lastAccepted = address;
      found.push_back(std::move(address));
    }
    PumpEvents();
  }
  std::sort(found.begin(), found.end(), CaselessLess);
  return found;
}

std::vector<std::string> FindDigitRuns(std::string_view buffer, int minLength, int maxLength) {
  std::vector<std::string> runs;
  if (maxLength <= minLength || maxLength <= 1) return runs;
  const auto minLen = static_cast<std::size_t>(std::max(minLength, 0));
  const auto maxLen = static_cast<std::size_t>(maxLength);
  const auto* d = reinterpret_cast<const unsigned char*>(buffer.data());
  const std::size_t n = buffer.size();

  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t chunkEnd = std::min(n, pos + kPumpChunk);
    while ((pos = NextDigit(d, pos, chunkEnd)) < chunkEnd) {
      std::size_t end = pos + 1;
      std::size_t hyphens = 0;
      for (; end < n; ++end) {
        const unsigned char c = d[end];
        if (c == '-') {
          ++hyphens;
        } else if (!IsDigit(c)) {
          break;
        }
      }
      const std::size_t length = end - pos;
      if (length >= minLen && length < maxLen && hyphens <= 1 && d[end - 1] != '-') {
        runs.emplace_back(buffer.substr(pos, length));
      }
      pos = end;  // the byte that ends a run is no digit and cannot start one
      if (pos >= chunkEnd) break;
    }
    pos = std::max(pos, chunkEnd);
    PumpEvents();
  }
  return runs;
}

}  // namespace sarvex
