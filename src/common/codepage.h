#pragma once
// Conversions between GBK (code page 936) byte strings, which all program logic
// holds, and the Unicode forms used at the edges (browser text, widgets, files
// written as UTF-8).
//
// GBK -> Unicode: a byte sequence GBK does not define (a lone lead byte, a broken
// trailing half) becomes U+FFFD. Unicode -> GBK: a character GBK cannot hold
// becomes "?", except the invisible ones Unicode calls default-ignorable (the
// byte-order mark U+FEFF, zero-width spaces and joiners, direction marks, the
// soft hyphen, variation selectors), which have nothing to show and are dropped.
// No conversion ever fails or reads past its input.

#include <string>
#include <string_view>

namespace sarvex {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);

// Text read from a web page, as GBK: as Utf16ToGbk, except that the Unicode
// spaces GBK has no place for (no-break space from "&nbsp;", the typographic
// spaces U+2000..U+200A, U+202F and U+205F) become an ASCII space instead of "?";
// the invisible characters are dropped as in Utf16ToGbk.
// Pages put them everywhere between a label and its value.
std::string WebTextToGbk(std::u16string_view utf16);

// How many characters of the text GBK cannot hold: each becomes "?" in Utf16ToGbk
// (the dropped invisible characters are not counted).
std::size_t CountOutsideGbk(std::u16string_view utf16);

// Writes a literal of UTF-8 source text as GBK; for tests and built-in texts.
inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// Length in bytes of the GBK character starting at text[pos]: 2 for a lead byte
// (0x81..0xFE) followed by any byte, else 1.
inline std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  return (b >= 0x81 && b <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
}

// ASCII A-Z to a-z; the second byte of a GBK double-byte character is never
// touched (it may fall in the range of the capital letters).
std::string LowerAscii(std::string_view text);

}  // namespace sarvex
