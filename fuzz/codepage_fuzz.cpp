// The code page conversions: valid GBK comes back unchanged from Unicode, and
// web text converts one character at a time as the header says: a space GBK
// lacks to " ", an invisible character to nothing, any other character GBK
// cannot hold to "?".
//
// Input: a byte choosing the half; then GBK bytes, or UTF-16 code units (two
// bytes each, low byte first).

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "fuzz_check.h"

namespace {

void CheckGbkRoundTrip(std::string_view gbk) {
  const std::u16string unicode = sarvex::GbkToUtf16(gbk);
  // U+FFFD marks bytes GBK does not define; all else must come back as it was.
  if (unicode.find(u'\uFFFD') != std::u16string::npos) return;
  FUZZ_EXPECT(sarvex::Utf16ToGbk(unicode) == gbk);
  FUZZ_EXPECT(sarvex::Utf8ToGbk(sarvex::GbkToUtf8(gbk)) == gbk);
}

bool IsWebSpace(char32_t c) {
  return c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F;
}

void CheckWebText(std::u16string_view text) {
  std::string expected;
  std::size_t outside = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, length, c);
    const std::u16string_view character = text.substr(start, i - start);
    const std::string alone = sarvex::Utf16ToGbk(character);
    outside += alone == "?" && c != '?';
    if (IsWebSpace(c)) {
      expected += ' ';
    } else if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      FUZZ_EXPECT(alone.empty());
    } else {
      FUZZ_EXPECT(!alone.empty());
      // GBK holds the character exactly when it comes back from its bytes.
      const bool held = sarvex::GbkToUtf16(alone) == character;
      FUZZ_EXPECT(held != (alone == "?" && c != '?'));
      expected += alone;
    }
  }
  FUZZ_EXPECT(sarvex::WebTextToGbk(text) == expected);
  FUZZ_EXPECT(sarvex::CountOutsideGbk(text) == outside);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  const bool unicode = input.Byte() & 1;
  const std::string_view rest = input.Rest();
  if (!unicode) {
    CheckGbkRoundTrip(rest);
    return 0;
  }
  std::u16string text;
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(rest[i]) |
                                  static_cast<unsigned char>(rest[i + 1]) << 8);
  }
  CheckWebText(text);
  return 0;
}
