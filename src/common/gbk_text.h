#pragma once
// The text routines the harvesters and the contact parser share: free functions
// over GBK byte strings, without state.
//
// Conventions: "find" is the first occurrence, byte by byte and case-sensitive;
// an empty pattern is never found and nothing is found in an empty text. "Trim"
// removes bytes of value 0x20 and below from both ends (bytes of 0x80 and above,
// such as the halves of a full-width space, are never trimmed). Windows are byte
// counts and may cut a double-byte character in half.
//
// The routines let the window handle pending events (sarvex::PumpEvents) after
// they have read their input, so a handler run by the pump may change the caller's
// strings without harm.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

// The text without bytes of value 0x20 and below at either end.
std::string_view Trim(std::string_view text);

// Index of the first occurrence of pattern in text at or after from, or npos.
// An empty pattern is never found.
std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from = 0);

// The bytes between the first begin marker and the first end marker after it;
// empty if either is missing.
std::string TextBetween(std::string_view text, std::string_view begin, std::string_view end);

// The characters of the text whose GBK encoding is width (1 or 2) bytes long, in
// order. A lead byte (0x81..0xFE) followed by a trail byte (0x40..0x7E, 0x80..0xFE)
// is one double-byte character; every other byte is a single-byte character,
// except a lead byte without its trail byte (cut off by a window, or followed by a
// byte that cannot be a trail), which is half a character and kept by neither width.
// Events run now and then within a long text (a whole page's), which must stay
// as it is meanwhile.
std::string KeepCharsOfWidth(std::string_view text, int width);

// The pieces of text between occurrences of marker: a leading marker gives an empty
// first piece, adjacent markers an empty piece, a trailing marker no empty last
// piece. No list when the text or the marker is empty.
std::optional<std::vector<std::string>> SplitAtMarker(std::string_view text,
                                                      std::string_view marker);
// The same pieces as views into the text (none for an empty text or marker),
// without pumping events: a big page is not copied once more.
std::vector<std::string_view> SplitAtMarkerViews(std::string_view text, std::string_view marker);

// The trimmed text before the first marker, or the whole trimmed text.
std::string CutBeforeMarker(std::string_view text, std::string_view marker);
// The same without pumping events, for loops that pump themselves.
std::string_view CutBeforeMarkerView(std::string_view text, std::string_view marker);

// The trimmed text before / after its first ASCII space, or the whole trimmed text.
std::string FirstWord(std::string_view text);
std::string AfterFirstWord(std::string_view text);

// The field value in the window of `window` bytes after the first label (or after
// its second occurrence when the first window holds less than 4 bytes), cut at a
// line break from its 4th byte on, without a leading ":" or "：". Empty if missing.
std::string ValueAfterLabel(std::string_view text, std::string_view label, int window);

// The field value in the window of `window` bytes before the first label: the text
// on the label's line after any colon. Empty if the label is missing or starts
// before byte `window`.
std::string ValueBeforeLabel(std::string_view text, std::string_view label, int window);

// The text with every run from "<" to the next ">" removed; an unclosed "<" drops
// the rest of the text.
std::string StripTags(std::string_view text);

// StripTags of the bytes between the first begin marker and the first end marker
// after it; empty if either is missing.
std::string TaggedValue(std::string_view text, std::string_view begin, std::string_view end);

}  // namespace sarvex
