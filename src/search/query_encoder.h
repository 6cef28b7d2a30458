#pragma once
// The query-string encoder of the engine and category addresses: letters,
// digits and a few marks stay, a space becomes "+", every other byte becomes
// "%" and two upper-case hexadecimal digits. The result is plain ASCII.

#include <string>
#include <string_view>

namespace sarvex {

// Encodes `bytes` up to their first zero byte. Never fails.
std::string EncodeQuery(std::string_view bytes);

// `bytes` with each byte from 0x80 up as "%" and two upper-case hexadecimal
// digits, everything else as it is.
std::string EscapeHighBytes(std::string_view bytes);

}  // namespace sarvex
