/*
 * Percent-encodes query bytes one at a time. PassesUnchanged picks the bytes that stay and
 * AppendEscaped writes the rest as %XX. EncodeQuery also turns a space into '+', while
 * EscapeHighBytes escapes only bytes from 0x80 up.
 */
#include "search/query_encoder.h"

namespace sarvex {
namespace {

bool PassesUnchanged(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  return std::string_view("!$'()*-.@_").find(static_cast<char>(b)) != std::string_view::npos;
}

void AppendEscaped(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  // The high nibble comes first, then the low one, so 0xC4 gives "%C4".
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

std::string EncodeQuery(std::string_view bytes) {
  std::string out;
  // Three output bytes per input byte is the most any byte can need.
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) break;
    if (PassesUnchanged(b)) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      AppendEscaped(out, b);
    }
  }
  return out;
}

std::string EscapeHighBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      AppendEscaped(out, b);
    }
  }
  return out;
}

}  // namespace sarvex
