#include "harvest/listing_markup.h"

#include <cctype>
#include <optional>

namespace sarvex {
namespace {

constexpr std::size_t kLongestTag = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsCaseless(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

// Reads the inside of one tag (between "<" and ">") from left to right.
class TagReader {
 public:
  explicit TagReader(std::string_view inside) : rest_(inside) {}

  void SkipSpaces() {
    while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
  }
  // A name: letters, digits and "-"; empty when none stands here.
  std::string_view Name() {
    std::size_t n = 0;
    while (n < rest_.size() &&
           (std::isalnum(static_cast<unsigned char>(rest_[n])) || rest_[n] == '-')) {
      ++n;
    }
    const std::string_view name = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return name;
  }
  bool Take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // An attribute value: quoted with " or ', or unquoted up to a space.
  std::optional<std::string_view> Value() {
    if (rest_.empty()) return std::nullopt;
    const char quote = rest_.front();
    if (quote == '"' || quote == '\'') {
      const std::size_t end = rest_.find(quote, 1);
      if (end == std::string_view::npos) return std::nullopt;
      const std::string_view value = rest_.substr(1, end - 1);
      rest_.remove_prefix(end + 1);
      return value;
    }
    std::size_t n = 0;
    while (n < rest_.size() && !IsSpace(rest_[n]) && rest_[n] != '"' && rest_[n] != '\'') ++n;
    // A "/" right before ">" closes the tag; it is no part of the value.
    if (n > 0 && n == rest_.size() && rest_[n - 1] == '/') --n;
    if (n == 0) return std::nullopt;
    const std::string_view value = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return value;
  }
  // Whether only spaces and one optional closing "/" are left.
  bool AtEnd() {
    SkipSpaces();
    Take('/');
    SkipSpaces();
    return rest_.empty();
  }

 private:
  std::string_view rest_;
};

// The one attribute `attribute` of a tag named `tag`, and nothing else in it.
std::optional<std::string_view> SoleAttribute(std::string_view inside, std::string_view tag,
                                              std::string_view attribute) {
  TagReader reader(inside);
  if (!EqualsCaseless(reader.Name(), tag)) return std::nullopt;
  reader.SkipSpaces();
  if (!EqualsCaseless(reader.Name(), attribute)) return std::nullopt;
  reader.SkipSpaces();
  if (!reader.Take('=')) return std::nullopt;
  reader.SkipSpaces();
  const std::optional<std::string_view> value = reader.Value();
  if (!value || !reader.AtEnd()) return std::nullopt;
  return value;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// "margin-left: 18px" alone, with any spaces, letter case and one trailing ";".
bool IsListingIndent(std::string_view style) {
  style = TrimSpaces(style);
  if (!style.empty() && style.back() == ';') style = TrimSpaces(style.substr(0, style.size() - 1));
  const std::size_t colon = style.find(':');
  if (colon == std::string_view::npos) return false;
  return EqualsCaseless(TrimSpaces(style.substr(0, colon)), "margin-left") &&
         EqualsCaseless(TrimSpaces(style.substr(colon + 1)), "18px");
}

// The listing parser's spelling of a tag, or nothing when the tag is not one of
// those it reads.
std::optional<std::string_view> ListingSpelling(std::string_view inside) {
  {
    TagReader reader(inside);
    if (reader.Take('/') && EqualsCaseless(reader.Name(), "font")) {
      reader.SkipSpaces();
      if (reader.AtEnd()) return "</FONT>";
    }
  }
  {
    TagReader reader(inside);
    if (EqualsCaseless(reader.Name(), "br") && reader.AtEnd()) return "<BR>";
  }
  if (const auto value = SoleAttribute(inside, "font", "class")) {
    if (EqualsCaseless(*value, "style11")) return "<FONT class=style11>";
    if (EqualsCaseless(*value, "f14")) return "<FONT class=f14>";
    return std::nullopt;
  }
  if (const auto value = SoleAttribute(inside, "p", "style")) {
    if (IsListingIndent(*value)) return kListingMarker;
  }
  return std::nullopt;
}

}  // namespace

std::string NormalizeListingMarkup(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::size_t done = 0;
  for (std::size_t open = html.find('<'); open != std::string_view::npos;
       open = html.find('<', open + 1)) {
    // Only short tags can be one of ours: a longer one is passed over unread.
    const std::size_t end = html.substr(open + 1, kLongestTag).find('>');
    if (end == std::string_view::npos) continue;
    const std::size_t close = open + 1 + end;
    const std::optional<std::string_view> spelling =
        ListingSpelling(html.substr(open + 1, close - open - 1));
    if (!spelling) continue;
    out.append(html.substr(done, open - done));
    out.append(*spelling);
    done = close + 1;
    open = close;
  }
  out.append(html.substr(done));
  return out;
}

}  // namespace sarvex
