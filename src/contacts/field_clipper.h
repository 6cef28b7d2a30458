#pragma once
// Shortens a raw contact value taken as a fixed byte window next to a label:
// such a window usually runs on into the next field, a sentence or markup.

#include <string>
#include <string_view>

namespace sarvex {

// The value cut before the first occurrence of each stop word in turn (trimmed
// after every cut), then without ASCII commas. GBK bytes, case-sensitive.
std::string ClipFieldValue(std::string_view value);

}  // namespace sarvex
