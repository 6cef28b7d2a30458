#pragma once
// Character classes of GBK page text that the labelled contact rules share.

#include <string_view>

namespace sarvex::contact_text {

inline unsigned char Byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// A lead byte with a byte after it: the two are one character.
inline bool IsDoubleByteAt(std::string_view text, std::size_t i) {
  const unsigned char b = Byte(text, i);
  return b >= 0x81 && b <= 0xFE && i + 1 < text.size();
}

inline std::size_t CharLengthAt(std::string_view text, std::size_t i) {
  return IsDoubleByteAt(text, i) ? 2 : 1;
}

// A Chinese character: double-byte, outside the rows of symbols, full-width
// Latin and punctuation (A1..A9).
inline bool IsHanziAt(std::string_view text, std::size_t i) {
  if (!IsDoubleByteAt(text, i)) return false;
  const unsigned char b = Byte(text, i);
  return b < 0xA1 || b > 0xA9;
}

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

inline constexpr std::string_view kWideSpace = "\xA1\xA1";        // 　
inline constexpr std::string_view kWideColon = "\xA3\xBA";        // ：
inline constexpr std::string_view kWideComma = "\xA3\xAC";        // ，
inline constexpr std::string_view kWideSlash = "\xA3\xAF";        // ／
inline constexpr std::string_view kWideBar = "\xA3\xFC";          // ｜
inline constexpr std::string_view kWideOpen = "\xA3\xA8";         // （
inline constexpr std::string_view kWideClose = "\xA3\xA9";        // ）
inline constexpr std::string_view kWideHyphen = "\xA3\xAD";       // －
inline constexpr std::string_view kIdeoComma = "\xA1\xA2";        // 、
inline constexpr std::string_view kFullStop = "\xA1\xA3";         // 。
inline constexpr std::string_view kWideSemicolon = "\xA3\xBB";    // ；
inline constexpr std::string_view kWideBang = "\xA3\xA1";         // ！
inline constexpr std::string_view kWideQuestion = "\xA3\xBF";     // ？
inline constexpr std::string_view kCloseLenticular = "\xA1\xBF";  // 】

inline bool At(std::string_view text, std::size_t i, std::string_view what) {
  return text.substr(i, what.size()) == what;
}

// An ASCII space or a full-width space at i: its length, else 0.
inline std::size_t SpaceAt(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == ' ') return 1;
  return At(text, i, kWideSpace) ? 2 : 0;
}

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n' || c == '\t'; }

// The text without spaces (ASCII, full-width and control bytes) at either end.
std::string_view TrimSpaces(std::string_view text);

}  // namespace sarvex::contact_text
