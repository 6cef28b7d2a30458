#include "contacts/label_scanner.h"

#include <array>

#include "common/event_pump.h"
#include "contacts/contact_text.h"

namespace sarvex {
namespace {

using namespace contact_text;

constexpr std::size_t kMostSpacesInsideLabel = 8;  // "传    真", "电　　话"
constexpr std::size_t kPumpStride = 16 * 1024;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using LabelIndex = std::array<std::vector<const ContactLabel*>, 256>;

const LabelIndex& LabelsByFirstByte() {
  static const LabelIndex index = [] {
    LabelIndex byFirst;
    for (const ContactLabel& label : ContactLabels()) {
      byFirst[static_cast<unsigned char>(label.text.front())].push_back(&label);
    }
    return byFirst;
  }();
  return index;
}

// End of a Chinese label matched at p, spaces allowed between its characters.
std::size_t MatchSpaced(std::string_view text, std::size_t p, std::string_view label) {
  std::size_t i = p;
  for (std::size_t j = 0; j < label.size();) {
    if (j > 0) {
      std::size_t skipped = 0;
      while (std::size_t space = SpaceAt(text, i)) {
        skipped += space;
        i += space;
        if (skipped > kMostSpacesInsideLabel) return std::string_view::npos;
      }
    }
    const std::size_t length = CharLengthAt(label, j);
    if (text.substr(i, length) != label.substr(j, length)) return std::string_view::npos;
    i += length;
    j += length;
  }
  return i;
}

// End of a Latin label matched at p in any letter case, whole word.
std::size_t MatchLatin(std::string_view text, std::size_t p, std::string_view label) {
  std::size_t i = p;
  for (const char c : label) {
    if (c == ' ') {
      if (i >= text.size() || text[i] != ' ') return std::string_view::npos;
      while (i < text.size() && text[i] == ' ') ++i;
      continue;
    }
    if (i >= text.size() || LowerAscii(text[i]) != c) return std::string_view::npos;
    ++i;
  }
  if (i < text.size() && (IsAsciiAlnum(text[i]) || text[i] == '-' || text[i] == '_')) {
    return std::string_view::npos;
  }
  return i;
}

// A byte that makes the letters after it part of a longer word or address:
// "qq" of "@qq.com" and "mail" of "gmail" are no labels.
bool JoinsLatinWord(char c) {
  return IsAsciiAlnum(c) || c == '@' || c == '.' || c == '_' || c == '-';
}

bool TakesBareValue(LabelTarget target) {
  switch (target) {
    case LabelTarget::Phone:
    case LabelTarget::Mobile:
    case LabelTarget::Fax:
    case LabelTarget::Postcode:
    case LabelTarget::Email:
    case LabelTarget::Homepage:
      return true;
    default:
      return false;
  }
}

bool StartsNumber(std::string_view text, std::size_t i) {
  return i < text.size() &&
         (IsAsciiDigit(text[i]) || text[i] == '+' || text[i] == '(' || At(text, i, kWideOpen));
}

bool StartsSeparator(std::string_view text, std::size_t i) {
  return i < text.size() &&
         (text[i] == '/' || text[i] == '|' || text[i] == ')' || At(text, i, kWideSlash) ||
          At(text, i, kWideBar) || At(text, i, kWideClose) || At(text, i, kCloseLenticular));
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (std::size_t space = SpaceAt(text, i)) i += space;
  return i;
}

// Whether the label matched [p, end) stands as a label, and where its value begins.
bool StandsAsLabel(std::string_view text, std::size_t end, const ContactLabel& label,
                   std::size_t& valueBegin) {
  std::size_t q = SkipSpaces(text, end);
  if (At(text, q, "]") || At(text, q, kCloseLenticular))
    q = SkipSpaces(text, q + (text[q] == ']' ? 1 : 2));
  const bool colon = At(text, q, ":") || At(text, q, kWideColon);
  if (colon) q = SkipSpaces(text, q + (text[q] == ':' ? 1 : 2));
  valueBegin = q;
  if (colon || label.target == LabelTarget::Other) return true;
  if (label.needsColon) return false;
  const bool lineEnd = q >= text.size() || IsLineBreak(text[q]);
  if (lineEnd) return true;
  if (label.latin) {
    if (StartsSeparator(text, q)) return true;
    if (!TakesBareValue(label.target)) return false;
    if (label.target == LabelTarget::Email || label.target == LabelTarget::Homepage) {
      return q > end && IsAsciiAlnum(text[q]);
    }
    return StartsNumber(text, q);
  }
  if (q > end || StartsSeparator(text, end)) return true;
  return TakesBareValue(label.target) && (StartsNumber(text, end) || IsAsciiAlnum(text[end]));
}

}  // namespace

std::vector<LabelHit> FindLabels(std::string_view text) {
  const LabelIndex& index = LabelsByFirstByte();
  std::vector<LabelHit> hits;
  bool afterLatinWordChar = false;
  std::size_t nextPump = kPumpStride;
  for (std::size_t p = 0; p < text.size();) {
    if (p >= nextPump) {
      PumpEvents();
      nextPump = p + kPumpStride;
    }
    const std::size_t length = CharLengthAt(text, p);
    const unsigned char first = static_cast<unsigned char>(LowerAscii(text[p]));
    std::size_t matchedEnd = std::string_view::npos;
    for (const ContactLabel* label : index[first]) {
      if (label->latin && afterLatinWordChar) continue;
      const std::size_t end =
          label->latin ? MatchLatin(text, p, label->text) : MatchSpaced(text, p, label->text);
      if (end == std::string_view::npos) continue;
      LabelHit hit{p, end, end, label};
      if (!StandsAsLabel(text, end, *label, hit.valueBegin)) continue;
      hits.push_back(hit);
      matchedEnd = end;
      break;
    }
    if (matchedEnd != std::string_view::npos) {
      afterLatinWordChar = JoinsLatinWord(text[matchedEnd - 1]);
      p = matchedEnd;
      continue;
    }
    afterLatinWordChar = length == 1 && JoinsLatinWord(text[p]);
    p += length;
  }
  return hits;
}

}  // namespace sarvex
