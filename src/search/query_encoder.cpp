#include "search/query_encoder.h"

namespace sarvex {
namespace {

bool PassesUnchanged(unsigned char b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  return std::string_view("!$'()*-.@_").find(static_cast<char>(b)) != std::string_view::npos;
}

}  // namespace

std::string EncodeQuery(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) break;
    if (PassesUnchanged(b)) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace sarvex
