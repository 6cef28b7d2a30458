/*
 * Copies the text, turning each byte below 0x20 other than tab, CR and LF into a space.
 */
#include "lists/export_cell_text.h"

#include <algorithm>

namespace sarvex {

std::string ControlCharactersAsSpaces(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(),
      [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
      },
      ' ');
  return out;
}

}  // namespace sarvex
