#pragma once
// The listing engine's result list is read from the page source by a handful of
// tag spellings (upper-case names, unquoted class values). The browser engine
// serialises the same tags lower-cased with their attributes as written, so
// before the list is cut, just those tags are rewritten to the spelling the
// listing parser looks for.

#include <string>
#include <string_view>

namespace sarvex {

// The split marker before each entry of the listing.
inline constexpr std::string_view kListingMarker = "<P style=\"MARGIN-LEFT: 18px\">";

// `html` with these tags, whatever their letter case, quoting (double, single or
// none), spaces and trailing ";" or "/", in the listing parser's spelling:
//   <p style="margin-left: 18px">  (that one declaration only) -> kListingMarker
//   <font class=style11>, <font class=f14>  -> <FONT class=style11>, <FONT class=f14>
//   <br>, <br/>, <br />                      -> <BR>
//   </font>                                  -> </FONT>
// A tag with any other attribute or value is left alone, and so is everything
// else: text already in that spelling comes back unchanged. Safe on GBK, where
// "<" and ">" are never the second byte of a character.
std::string NormalizeListingMarkup(std::string_view html);

}  // namespace sarvex
