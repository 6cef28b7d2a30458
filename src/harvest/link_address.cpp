/*
 * Decodes percent escapes in link addresses and matches words against an address in two
 * lower-cased forms. DecodeAddress first turns each well-formed %XX into its byte. It then
 * converts each run of high bytes from UTF-8 to GBK when IsValidUtf8 accepts it. LinkAddress keeps
 * the plain form and, when there are escapes, the decoded form, and Contains looks in both.
 */
#include "harvest/link_address.h"

#include "common/codepage.h"
#include "common/gbk_text.h"

namespace sarvex {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t low = 0;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2, low = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, low = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, low = 0x10000;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    // The lead byte keeps only its payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t code = length == 1 ? b : (b & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms, values past 0x10FFFF and surrogates are refused. For example, E4 B8 AD gives
    // 0x4E2D, which is above the three-byte floor of 0x800.
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string DecodeAddress(std::string_view address) {
  std::string bytes;
  bytes.reserve(address.size());
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size()) {
      const int high = HexValue(address[i + 1]);
      const int low = HexValue(address[i + 2]);
      // An escape with a non-hex digit, such as %zz, is copied unchanged.
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(address[i]);
  }
  std::string decoded;
  decoded.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (!IsHigh(bytes[i])) {
      decoded.push_back(bytes[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < bytes.size() && IsHigh(bytes[end])) ++end;
    const std::string_view run(bytes.data() + i, end - i);
    // A run that is not valid UTF-8 is taken to be GBK already and kept as it is.
    decoded += IsValidUtf8(run) ? Utf8ToGbk(run) : std::string(run);
    i = end;
  }
  return decoded;
}

LinkAddress::LinkAddress(std::string_view address) : lower_(LowerAscii(address)) {
  if (address.find('%') != std::string_view::npos) {
    decodedLower_ = LowerAscii(DecodeAddress(address));
  }
}

bool LinkAddress::Contains(std::string_view word) const {
  if (FindBytes(lower_, word) != std::string_view::npos) return true;
  return !decodedLower_.empty() && FindBytes(decodedLower_, word) != std::string_view::npos;
}

}  // namespace sarvex
