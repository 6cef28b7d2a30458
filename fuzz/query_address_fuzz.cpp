// The addresses the program writes and reads: the query encoder's output is
// plain ASCII and decodes back to the keyword; the link address decoder matches
// a model that decodes escapes first and then converts each run of high bytes
// that ICU reads as strict UTF-8.
//
// Input: any bytes, used both as a keyword and as a link address.

#include <unicode/ustring.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "fuzz_check.h"
#include "harvest/link_address.h"
#include "search/keyword_encoding.h"
#include "search/query_encoder.h"

namespace {

// The value of a hexadecimal digit of either case, or -1.
int HexValue(char c) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c + ('a' - 'A')) : c;
  const std::size_t at = kDigits.find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// "%XX" to its byte; with `plusIsSpace`, "+" to " " (the query encoder's form).
std::string Unescape(std::string_view text, bool plusIsSpace) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      bytes += plusIsSpace && text[i] == '+' ? ' ' : text[i];
    }
  }
  return bytes;
}

bool IsStrictUtf8(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                &status);
  return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_CHAR_FOUND;
}

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

std::string ModelDecodeAddress(std::string_view address) {
  const std::string bytes = Unescape(address, false);
  std::string decoded;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i;
    while (end < bytes.size() && IsHigh(bytes[end]) == IsHigh(bytes[i])) ++end;
    const std::string_view run(bytes.data() + i, end - i);
    decoded += IsHigh(bytes[i]) && IsStrictUtf8(run) ? sarvex::Utf8ToGbk(run) : std::string(run);
    i = end;
  }
  return decoded;
}

void CheckQueryEncoder(std::string_view bytes) {
  const std::string encoded = sarvex::EncodeQuery(bytes);
  for (const char c : encoded) FUZZ_EXPECT(c > ' ' && !IsHigh(c));
  FUZZ_EXPECT(Unescape(encoded, true) == bytes.substr(0, bytes.find('\0')));
  const std::string escaped = sarvex::EscapeHighBytes(bytes);
  for (const char c : escaped) FUZZ_EXPECT(!IsHigh(c));
  const std::string gbkForm = sarvex::KeywordInForm(bytes, sarvex::KeywordForm::GbkEscaped);
  FUZZ_EXPECT(gbkForm == encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckQueryEncoder(text);
  FUZZ_EXPECT(sarvex::DecodeAddress(text) == ModelDecodeAddress(text));
  const sarvex::LinkAddress address(text);
  if (!text.empty()) FUZZ_EXPECT(address.Contains(address.Lower()));
  return 0;
}
