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

// End of a Latin label matched at p in any letter case; with `wholeWord`, not
// followed by more of a word.
std::size_t MatchLatin(std::string_view text, std::size_t p, std::string_view label,
                       bool wholeWord = true) {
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
  if (wholeWord && i < text.size() && (IsAsciiAlnum(text[i]) || text[i] == '-' || text[i] == '_')) {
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

// Whether the label matched [p, end) stands as a label, and where its value
// begins. A word such as "Contact" needs no colon after another label ("电话/Tel",
// "公司名称 Company") or alone on its line or cell.
bool StandsAsLabel(std::string_view text, std::size_t end, const ContactLabel& label,
                   bool afterLabel, bool lineStart, std::size_t& valueBegin) {
  std::size_t q = SkipSpaces(text, end);
  if (At(text, q, "]") || At(text, q, kCloseLenticular)) {
    q = SkipSpaces(text, q + (text[q] == ']' ? 1 : 2));
  }
  const bool colon = At(text, q, ":") || At(text, q, kWideColon);
  if (colon) q = SkipSpaces(text, q + (text[q] == ':' ? 1 : 2));
  valueBegin = q;
  if (colon || label.target == LabelTarget::Other) return true;
  const bool lineEnd = q >= text.size() || IsLineBreak(text[q]);
  if (label.needsColon && !afterLabel && !(lineStart && lineEnd)) return false;
  if (lineEnd || afterLabel) return true;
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

bool StartsWithCaseless(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (LowerAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

// A Latin label run together with its value at the start of a line, as cards of
// two inline elements read ("ContactJason Lee", "Tel+86 …", "Emailjason@…").
bool RunsIntoValue(std::string_view text, std::size_t end, const ContactLabel& label) {
  if (end >= text.size()) return false;
  const char c = text[end];
  if ((c >= 'A' && c <= 'Z') || IsAsciiDigit(c) || c == '+' || c == '(') return true;
  const std::string_view rest = text.substr(end);
  if (label.target == LabelTarget::Email) {
    const std::size_t at = rest.find('@');
    return at != std::string_view::npos && rest.substr(0, at).find(' ') == std::string_view::npos;
  }
  return label.target == LabelTarget::Homepage &&
         (StartsWithCaseless(rest, "http") || StartsWithCaseless(rest, "www"));
}

// The label at p, if one stands there. A label opening its line takes what
// follows it as its value even without a colon or space ("地址浙江省…" of a card
// whose label and value are two elements).
std::optional<LabelHit> LabelAt(std::string_view text, std::size_t p, bool lineStart,
                                bool afterLatinWord, bool afterLabel) {
  const unsigned char first = static_cast<unsigned char>(LowerAscii(text[p]));
  for (const ContactLabel* label : LabelsByFirstByte()[first]) {
    if (label->latin && afterLatinWord) continue;
    // The second byte of a Chinese label's first character rules most out at once.
    if (!label->latin && (p + 1 >= text.size() || text[p + 1] != label->text[1])) continue;
    LabelHit hit{p, 0, 0, label};
    hit.end = label->latin ? MatchLatin(text, p, label->text) : MatchSpaced(text, p, label->text);
    if (hit.end != std::string_view::npos) {
      if (StandsAsLabel(text, hit.end, *label, afterLabel, lineStart, hit.valueBegin)) return hit;
      if (lineStart && !label->latin) {
        hit.valueBegin = SkipSpaces(text, hit.end);
        return hit;
      }
      continue;
    }
    if (!label->latin || !lineStart) continue;
    hit.end = MatchLatin(text, p, label->text, false);
    if (hit.end != std::string_view::npos && RunsIntoValue(text, hit.end, *label)) {
      hit.valueBegin = hit.end;
      return hit;
    }
  }
  return std::nullopt;
}

// "电话/Tel：", "公司名称 Company": the same field named twice is one label.
void JoinSameFieldLabel(std::string_view text, LabelHit& hit) {
  if (hit.label->target == LabelTarget::Other) return;  // "版权所有 技术支持" are two
  std::size_t q = hit.end;
  while (q < text.size() && (SpaceAt(text, q) || text[q] == '/' || At(text, q, kWideSlash))) {
    q += text[q] == '/' ? 1 : std::max<std::size_t>(SpaceAt(text, q), 1);
  }
  if (q == hit.end || q >= text.size()) return;
  const std::optional<LabelHit> next = LabelAt(text, q, false, false, true);
  if (next && next->label->target == hit.label->target) {
    hit.end = next->end;
    hit.valueBegin = next->valueBegin;
  }
}

}  // namespace

std::vector<LabelHit> FindLabels(std::string_view text) {
  std::vector<LabelHit> hits;
  bool afterLatinWord = false;
  bool lineStart = true;
  std::size_t nextPump = kPumpStride;
  for (std::size_t p = 0; p < text.size();) {
    if (p >= nextPump) {
      PumpEvents();
      nextPump = p + kPumpStride;
    }
    if (std::optional<LabelHit> hit = LabelAt(text, p, lineStart, afterLatinWord, false)) {
      JoinSameFieldLabel(text, *hit);
      hits.push_back(*hit);
      afterLatinWord = JoinsLatinWord(text[hit->end - 1]);
      lineStart = false;
      p = hit->end;
      continue;
    }
    const std::size_t length = CharLengthAt(text, p);
    afterLatinWord = length == 1 && JoinsLatinWord(text[p]);
    if (IsLineBreak(text[p])) {
      lineStart = true;
    } else if (!SpaceAt(text, p)) {
      lineStart = false;
    }
    p += length;
  }
  return hits;
}

std::optional<LabelTarget> LabelOfCell(std::string_view cell) {
  // With a colon after it a cell that is one label reads as one, whatever
  // words such as "Company" need to stand as a label in running text.
  const std::string labelled = std::string(TrimSpaces(cell)) + ":";
  const std::vector<LabelHit> hits = FindLabels(labelled);
  if (hits.size() != 1 || hits[0].begin != 0 || hits[0].valueBegin != labelled.size()) {
    return std::nullopt;
  }
  return hits[0].label->target;
}

}  // namespace sarvex
