/*
 * Byte-level searching, trimming, splitting and label-value extraction over GBK strings, with
 * FindBytes as the search under the others and Trim cleaning each piece taken out. The public
 * routines returning an owned string, TextBetween excepted, call PumpEvents after reading or
 * copying their input. KeepCharsOfWidth also pumps every 256 KiB during its walk, so its text must
 * not change meanwhile. The routines returning views never pump, leaving looping callers to pump
 * on their own schedule.
 */
#include "common/gbk_text.h"

#include <string.h>

#include "common/event_pump.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sarvex {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";
constexpr std::string_view kFullWidthColon = "\xA3\xBA";

// A value cut at its first line break when that break is its 4th byte or later.
std::string_view CutAtLateBreak(std::string_view v, char lineBreak) {
  // at >= 3 means the 4th byte: "abcd\nx" becomes "abcd", while "ab\ncd" stays whole.
  const std::size_t at = v.find(lineBreak);
  if (at != std::string_view::npos && at >= 3) return Trim(v.substr(0, at));
  return v;
}

std::string_view DropLeading(std::string_view v, std::string_view prefix) {
  return v.starts_with(prefix) ? Trim(v.substr(prefix.size())) : v;
}

// The trimmed bytes after the first occurrence of pattern, or v when it is absent.
std::string_view AfterFirst(std::string_view v, std::string_view pattern) {
  const std::size_t at = FindBytes(v, pattern);
  return at == std::string_view::npos ? v : Trim(v.substr(at + pattern.size()));
}

// No pumping here, so TaggedValue can strip a view into its own text and pump once after.
std::string StripTagsUnpumped(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) return out;
    pos = close + 1;
  }
}

// Character classes of a GBK byte for the width walk.
bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
// 0x7F and every byte below 0x40 cannot follow a lead byte.
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

std::string_view Trim(std::string_view text) {
  // The unsigned casts below keep bytes 0x80 and up, negative as char, from counting as
  // whitespace.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return text.substr(begin, end - begin);
}

std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t n = text.size();
  const std::size_t m = pattern.size();
  // These checks keep n - from from wrapping and the searches below inside the text.
  if (m == 0 || from >= n || n - from < m) return std::string_view::npos;
  if (m == 1) {
    const void* hit = memchr(text.data() + from, pattern[0], n - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
  }
#if defined(__SSE2__)
  // Long texts: test 16 places at once for the pattern's first and last byte,
  // and compare the rest only where both match. GBK text repeats its lead bytes
  // too often for a search on the first byte alone.
  const __m128i first = _mm_set1_epi8(pattern.front());
  const __m128i last = _mm_set1_epi8(pattern.back());
  const char* t = text.data();
  std::size_t i = from;
  // The second load ends at byte i + m - 1 + 15, so this condition keeps both loads inside the
  // text; e.g. n = 20, m = 3 tests starts 0..15 here and leaves 16..17 to text.find.
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(f, first), _mm_cmpeq_epi8(l, last))));
    while (mask != 0) {
      // Each set bit k marks a start i + k whose first and last bytes match; only the m - 2 bytes
      // between are compared, none when m = 2.
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (memcmp(t + at + 1, pattern.data() + 1, m - 2) == 0) return at;
      mask &= mask - 1;
    }
  }
  from = i;
#endif
  return text.find(pattern, from);
}

std::string TextBetween(std::string_view text, std::string_view begin, std::string_view end) {
  const std::size_t b = FindBytes(text, begin);
  if (b == std::string_view::npos) return {};
  // The end marker is searched only after the begin marker, so an end marker inside begin is not
  // taken.
  const std::string_view rest = text.substr(b + begin.size());
  const std::size_t e = FindBytes(rest, end);
  if (e == std::string_view::npos) return {};
  return std::string(rest.substr(0, e));
}

std::string KeepCharsOfWidth(std::string_view text, int width) {
  std::string out;
  if (width != 1 && width != 2) return out;
  // The output is never longer than the input, so bytes are written through kept and the string is
  // shrunk at the end.
  out.resize(text.size());
  char* kept = out.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A whole page's text may come as one value: events run now and then.
  constexpr std::size_t kBetweenPumps = 256 * 1024;
  std::size_t nextPump = kBetweenPumps;
  std::size_t i = 0;
  while (i < n) {
    if (i >= nextPump) {
      PumpEvents();
      nextPump = i + kBetweenPumps;
    }
    const unsigned char b = bytes[i];
    if (!IsLeadByte(b)) {
      if (width == 1) *kept++ = static_cast<char>(b);
      ++i;
    } else if (i + 1 < n && IsTrailByte(bytes[i + 1])) {
      if (width == 2) {
        kept[0] = static_cast<char>(b);
        kept[1] = static_cast<char>(bytes[i + 1]);
        kept += 2;
      }
      i += 2;
    } else {
      // A lead byte at the very end, or before e.g. a space, is dropped and the following byte is
      // examined afresh.
      ++i;  // half a character: the next byte stands on its own
    }
  }
  out.resize(static_cast<std::size_t>(kept - out.data()));
  PumpEvents();
  return out;
}

std::vector<std::string_view> SplitAtMarkerViews(std::string_view text, std::string_view marker) {
  std::vector<std::string_view> pieces;
  if (text.empty() || marker.empty()) return pieces;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = FindBytes(text, marker, pos);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(pos, at - pos));
    pos = at + marker.size();
  }
  // A trailing marker leaves pos at the end, so no empty last piece: "a,b," split at "," gives "a"
  // and "b"; ",a" gives "" and "a".
  if (pos < text.size()) pieces.push_back(text.substr(pos));
  return pieces;
}

std::optional<std::vector<std::string>> SplitAtMarker(std::string_view text,
                                                      std::string_view marker) {
  // A non-empty text and marker always give at least one piece (the whole text when the marker is
  // absent), so nullopt alone marks empty input.
  if (text.empty() || marker.empty()) return std::nullopt;
  const std::vector<std::string_view> views = SplitAtMarkerViews(text, marker);
  std::vector<std::string> pieces(views.begin(), views.end());
  PumpEvents();
  return pieces;
}

std::string_view CutBeforeMarkerView(std::string_view text, std::string_view marker) {
  const std::string_view trimmed = Trim(text);
  const std::size_t at = FindBytes(trimmed, marker);
  return at == std::string_view::npos ? trimmed : Trim(trimmed.substr(0, at));
}

std::string CutBeforeMarker(std::string_view text, std::string_view marker) {
  std::string result(CutBeforeMarkerView(text, marker));
  PumpEvents();
  return result;
}

std::string FirstWord(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  // Only the ASCII space separates words; tabs and the full-width space do not.
  const std::size_t space = trimmed.find(' ');
  std::string result(space == std::string_view::npos ? trimmed : Trim(trimmed.substr(0, space)));
  PumpEvents();
  return result;
}

std::string AfterFirstWord(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  const std::size_t space = trimmed.find(' ');
  std::string result(space == std::string_view::npos ? trimmed : Trim(trimmed.substr(space + 1)));
  PumpEvents();
  return result;
}

std::string ValueAfterLabel(std::string_view text, std::string_view label, int window) {
  const std::size_t at = FindBytes(text, label);
  std::string result;
  if (at != std::string_view::npos) {
    // A window of zero or less reads nothing and always gives an empty value.
    const std::size_t n = window > 0 ? static_cast<std::size_t>(window) : 0;
    std::string_view rest = text.substr(at + label.size());
    std::string_view v = Trim(rest.substr(0, n));
    bool found = true;
    // Searches again in the trimmed rest after the first label, and gives nothing without a second
    // one. E.g. "Tel\r\n\r\nTel: 555 1234" with window 6: the first window trims to "Te"; the
    // second label is at 0 of "Tel: 555 1234", its window ": 555 " trims to ": 555", and dropping
    // the colon gives "555".
    if (v.size() < 4) {
      // Too short to be a value: the label may be a heading, try its next occurrence.
      rest = Trim(rest);
      const std::size_t second = FindBytes(rest, label);
      found = second != std::string_view::npos;
      if (found) v = Trim(rest.substr(second + label.size(), n));
    }
    if (found) {
      // CR is cut before LF, and the colons are dropped only after the cut, ASCII first, at most
      // one of each.
      v = CutAtLateBreak(v, '\r');
      v = CutAtLateBreak(v, '\n');
      v = DropLeading(v, ":");
      v = DropLeading(v, kFullWidthColon);
      result = v;
    }
  }
  PumpEvents();
  return result;
}

std::string ValueBeforeLabel(std::string_view text, std::string_view label, int window) {
  const std::size_t at = FindBytes(text, label);
  // The label starts at 1-based byte at + 1, which must not lie before byte `window`.
  if (window <= 0 || at == std::string_view::npos || at + 1 < static_cast<std::size_t>(window)) {
    PumpEvents();
    return {};
  }
  const std::size_t n = static_cast<std::size_t>(window);
  const std::size_t start = at >= n ? at - n : 0;
  // A copy: the events pumped below may change the caller's text.
  std::string w(Trim(text.substr(start, at - start)));
  std::string_view v = w;
  // One leading full-width space is dropped, then everything up to the first ASCII colon, then up
  // to the first full-width colon in what is left.
  v = DropLeading(v, kFullWidthSpace);
  v = AfterFirst(v, ":");
  v = AfterFirst(v, kFullWidthColon);
  // Keeps what follows the last CR, then the last LF: the label's own line. Pumping here leaves v
  // valid, since it views the local copy w.
  for (const char lineBreak : {'\r', '\n'}) {
    for (;;) {
      PumpEvents();
      const std::size_t br = v.find(lineBreak);
      if (br == std::string_view::npos) break;
      v = Trim(v.substr(br + 1));
    }
  }
  return std::string(v);
}

std::string StripTags(std::string_view text) {
  std::string result = StripTagsUnpumped(text);
  PumpEvents();
  return result;
}

std::string TaggedValue(std::string_view text, std::string_view begin, std::string_view end) {
  std::string result;
  const std::size_t b = FindBytes(text, begin);
  if (b != std::string_view::npos) {
    const std::size_t valueStart = b + begin.size();
    // The end marker is searched from the value's start, so it cannot overlap the begin marker.
    const std::size_t e = FindBytes(text, end, valueStart);
    if (e != std::string_view::npos) {
      result = StripTagsUnpumped(text.substr(valueStart, e - valueStart));
    }
  }
  PumpEvents();
  return result;
}

}  // namespace sarvex
