#include "contacts/contact_text.h"

namespace sarvex::contact_text {

std::string_view TrimSpaces(std::string_view text) {
  // Walked forward: from the end, a full-width space cannot be told from the
  // trail of one character and the lead of the next.
  std::size_t first = text.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLengthAt(text, i);
    const bool space = Byte(text, i) <= 0x20 || At(text, i, kWideSpace);
    if (!space) {
      if (first == text.size()) first = i;
      end = i + length;
    }
    i += length;
  }
  if (first == text.size()) return {};
  return text.substr(first, end - first);
}

}  // namespace sarvex::contact_text
