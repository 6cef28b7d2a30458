#pragma once
// The text of a cell in the exports: control characters from a web page (NUL,
// ESC and the like) stop spreadsheet programs and many CSV readers, so each of
// them becomes a space. Tab, CR and LF are text a cell may hold.

#include <string>
#include <string_view>

namespace sarvex {

// `text` (GBK or UTF-8: neither uses bytes below 0x20 inside a character) with
// every C0 control character other than tab, CR and LF replaced by a space.
std::string ControlCharactersAsSpaces(std::string_view text);

}  // namespace sarvex
