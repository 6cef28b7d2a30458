/*
 * Converts between GBK bytes and UTF-16 or UTF-8 through ICU, with one GBK converter per thread
 * whose substitution is "?". GBK work always passes through UTF-16: GbkToUtf8 converts to UTF-16
 * first, Utf8ToGbk converts from it last, and CountOutsideGbk and WebTextToGbk call Utf16ToGbk.
 * Each conversion sizes its output from the input length, makes one ICU call and returns an empty
 * string when ICU reports failure.
 */
#include "common/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace sarvex {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread: opening one costs far more than a short conversion.
UConverter* GbkConverter() {
  // Opened on a thread's first conversion and closed when that thread ends; a missing GBK
  // converter throws from whichever conversion came first.
  thread_local ConverterPtr converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open("GBK", &status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no GBK converter");
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    return c;
  }();
  return converter.get();
}

}  // namespace

// One character at a time, so that the count is exactly the "?" the conversion
// puts in, whatever fallbacks the converter knows.
std::size_t CountOutsideGbk(std::u16string_view utf16) {
  const auto* text = reinterpret_cast<const UChar*>(utf16.data());
  const auto length = static_cast<int32_t>(utf16.size());
  std::size_t outside = 0;
  // U16_FWD_1 steps over one code point, so a surrogate pair is tested as one character; a literal
  // "?" converts to itself and is skipped, so only substitutions count.
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    U16_FWD_1(text, i, length);
    const std::u16string_view character = utf16.substr(start, i - start);
    if (character != u"?" && Utf16ToGbk(character) == "?") ++outside;
  }
  return outside;
}

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  if (gbk.empty()) return out;
  UConverter* conv = GbkConverter();
  ucnv_resetToUnicode(conv);
  // After resetting state left by the thread's previous conversion: one UTF-16 unit per input byte
  // at most, plus room for the terminating zero ICU writes.
  out.resize(gbk.size() + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                    gbk.data(), static_cast<int32_t>(gbk.size()), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
  return out;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string out;
  if (utf16.empty()) return out;
  UConverter* conv = GbkConverter();
  ucnv_resetFromUnicode(conv);
  // A UTF-16 unit becomes at most two GBK bytes, plus the terminating zero.
  out.resize(utf16.size() * 2 + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(utf16.data()),
                                    static_cast<int32_t>(utf16.size()), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
  return out;
}

namespace {

bool IsUnmappedWebSpace(char16_t c) {
  return c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F';
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // Steps by whole characters, so a lead byte followed by 0x41 keeps its 0x41 rather than lowering
  // it.
  for (std::size_t i = 0; i < lower.size(); i += GbkCharLength(lower, i)) {
    char& c = lower[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string WebTextToGbk(std::u16string_view utf16) {
  // Copies the text only when it holds such a space, and replaces from the first one on.
  const auto space = std::find_if(utf16.begin(), utf16.end(), IsUnmappedWebSpace);
  if (space == utf16.end()) return Utf16ToGbk(utf16);
  std::u16string spaced(utf16);
  std::replace_if(spaced.begin() + (space - utf16.begin()), spaced.end(), IsUnmappedWebSpace, u' ');
  return Utf16ToGbk(spaced);
}

std::string GbkToUtf8(std::string_view gbk) {
  const std::u16string u = GbkToUtf16(gbk);
  std::string out;
  if (u.empty()) return out;
  // A UTF-16 unit gives at most three UTF-8 bytes; an unpaired surrogate becomes U+FFFD instead of
  // failing.
  out.resize(u.size() * 3 + 1);
  int32_t n = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n,
                     reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                     0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (utf8.empty()) return {};
  // One UTF-16 unit per UTF-8 byte at most, plus the terminator; malformed UTF-8 becomes U+FFFD
  // before the GBK step.
  std::u16string u(utf8.size() + 1, u'\0');
  int32_t n = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(u.data()), static_cast<int32_t>(u.size()), &n,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  u.resize(static_cast<std::size_t>(n));
  return Utf16ToGbk(u);
}

}  // namespace sarvex
