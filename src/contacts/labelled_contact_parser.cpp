#include "contacts/labelled_contact_parser.h"

#include <utility>
#include <vector>

#include "contacts/company_name.h"
#include "contacts/contact_text.h"
#include "contacts/contact_value_kinds.h"
#include "contacts/label_scanner.h"

namespace sarvex {
namespace {

using namespace contact_text;

constexpr std::size_t kMinimumBlock = 10;
constexpr std::size_t kMostValueBytes = 240;
constexpr int kMostJoinedLabels = 3;  // "电话/传真/Tel：…"

enum class ValueStop { LineEnd, NextLabel, Mark };

struct ValueSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  ValueStop stop = ValueStop::Mark;
};

// Marks between two labels that share one value ("电话/传真：").
bool IsJoiningMark(std::string_view text, std::size_t i) {
  return text[i] == '/' || text[i] == '|' || text[i] == ',' || At(text, i, kWideSlash) ||
         At(text, i, kIdeoComma) || At(text, i, kWideBar) || At(text, i, kWideComma);
}

// The value without the marks that join it to a label before or after it; a
// "/" at its end stays ("https://www.example.cn/").
std::string_view TrimJoiningMarks(std::string_view value) {
  for (;;) {
    value = TrimSpaces(value);
    if (value.empty()) return value;
    if (IsJoiningMark(value, 0)) {
      value.remove_prefix(CharLengthAt(value, 0));
      continue;
    }
    std::size_t last = 0;
    for (std::size_t i = 0; i < value.size(); i += CharLengthAt(value, i)) last = i;
    if (value[last] == '/' || !IsJoiningMark(value, last)) return value;
    value = value.substr(0, last);
  }
}

// A value runs to the end of its line or cell, the next label, a run of spaces,
// "|", the end of a sentence, or its cap.
ValueSpan ValueFrom(std::string_view text, std::size_t from, std::size_t limit) {
  ValueSpan span{from, limit, ValueStop::NextLabel};
  if (limit >= text.size()) span.stop = ValueStop::LineEnd;
  std::size_t spaces = 0;
  for (std::size_t i = from; i < limit;) {
    const char c = text[i];
    if (IsLineBreak(c)) return {from, i, ValueStop::LineEnd};
    if (std::size_t space = SpaceAt(text, i)) {
      if (++spaces >= 2) return {from, i, ValueStop::Mark};
      i += space;
      continue;
    }
    spaces = 0;
    if (c == '|' || c == ';' || c == '!' || At(text, i, kWideBar) || At(text, i, kFullStop) ||
        At(text, i, kWideSemicolon) || At(text, i, kWideBang) || At(text, i, kWideQuestion) ||
        i - from >= kMostValueBytes) {
      return {from, i, ValueStop::Mark};
    }
    i += CharLengthAt(text, i);
  }
  return span;
}

class BlockReading {
 public:
  BlockReading(std::string_view text) : text_(text), hits_(FindLabels(text)) {
    visible_.assign(text.begin(), text.end());
    quiet_ = visible_;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
      const ContactLabel& label = *hits_[i].label;
      if (label.target != LabelTarget::Other) continue;
      // Another party's line is hidden from every search; the values of labels
      // such as QQ or 备案号 from the search for loose mobile numbers.
      const ValueSpan span = ValueFrom(text_, hits_[i].valueBegin, Limit(i));
      if (label.foreignValue) {
        const std::size_t lineEnd = LineEndFrom(hits_[i].begin);
        foreign_.emplace_back(hits_[i].begin, lineEnd);
        Blank(visible_, hits_[i].begin, lineEnd);
        Blank(quiet_, hits_[i].begin, lineEnd);
      } else {
        Blank(quiet_, hits_[i].begin, span.end);
      }
    }
  }

  // The first value under a label of `target` that `kind` accepts.
  template <class Kind>
  std::string First(LabelTarget target, Kind kind) const {
    return FirstPreferring(target, kind, [](const std::string&) { return true; });
  }

  // The same, the first that `preferred` likes before any other.
  template <class Kind, class Preferred>
  std::string FirstPreferring(LabelTarget target, Kind kind, Preferred preferred) const {
    std::string first;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
      if (hits_[i].label->target != target || InForeignLine(hits_[i].begin)) continue;
      std::optional<std::string> value = kind(ValueOf(i, 0));
      if (!value) continue;
      if (preferred(*value)) return std::move(*value);
      if (first.empty()) first = std::move(*value);
    }
    return first;
  }

  std::string_view Visible() const { return visible_; }
  std::string_view Quiet() const { return quiet_; }

 private:
  std::size_t Limit(std::size_t i) const {
    return i + 1 < hits_.size() ? hits_[i + 1].begin : text_.size();
  }

  std::size_t LineEndFrom(std::size_t i) const {
    while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n') ++i;
    return i;
  }

  static void Blank(std::string& text, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < text.size(); ++i) text[i] = ' ';
  }

  bool InForeignLine(std::size_t at) const {
    for (const auto& [begin, end] : foreign_) {
      if (at >= begin && at < end) return true;
    }
    return false;
  }

  // The value of label i: on its line, or shared with the label right after it,
  // or, when the label ends its line or cell, the next line.
  std::string_view ValueOf(std::size_t i, int joined) const {
    const std::size_t limit = Limit(i);
    const std::size_t from = std::min(hits_[i].valueBegin, limit);
    const ValueSpan span = ValueFrom(text_, from, limit);
    const std::string_view value =
        TrimJoiningMarks(text_.substr(span.begin, span.end - span.begin));
    if (!value.empty()) return value;
    if (span.stop == ValueStop::NextLabel && joined < kMostJoinedLabels && i + 1 < hits_.size() &&
        hits_[i + 1].label->target != LabelTarget::Other) {
      return ValueOf(i + 1, joined + 1);
    }
    if (span.stop != ValueStop::LineEnd) return {};
    std::size_t next = span.end;
    while (next < limit && (IsLineBreak(text_[next]) || SpaceAt(text_, next))) {
      next += SpaceAt(text_, next) ? SpaceAt(text_, next) : 1;
    }
    if (next >= limit) return {};
    const ValueSpan line = ValueFrom(text_, next, limit);
    return TrimJoiningMarks(text_.substr(line.begin, line.end - line.begin));
  }

  std::string_view text_;
  std::vector<LabelHit> hits_;
  std::vector<std::pair<std::size_t, std::size_t>> foreign_;
  std::string visible_;  // the text with other parties' lines blanked
  std::string quiet_;    // and the values of labels that keep no field
};

// The digits of a number, to tell whether two cells hold the same one.
std::string DigitsOf(std::string_view number) {
  std::string digits;
  for (const char c : number) {
    if (IsAsciiDigit(c)) digits += c;
  }
  return digits;
}

// The first mobile number standing alone in the text that is none of `taken`.
std::string LooseMobileNumber(std::string_view text,
                              std::initializer_list<std::string_view> taken) {
  for (std::size_t i = 0; i < text.size();) {
    if (IsDoubleByteAt(text, i) || !IsAsciiDigit(text[i])) {
      i += CharLengthAt(text, i);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    const std::string_view run = text.substr(i, end - i);
    if (run.size() == 11 && run.front() == '1') {
      bool seen = false;
      for (const std::string_view number : taken) seen = seen || DigitsOf(number).ends_with(run);
      if (!seen && PhoneNumberIn(run, PhoneUse::Mobile)) return std::string(run);
    }
    i = end;
  }
  return {};
}

bool HoldsHanzi(const std::string& value) {
  for (std::size_t i = 0; i < value.size(); i += CharLengthAt(value, i)) {
    if (IsHanziAt(value, i)) return true;
  }
  return false;
}

std::optional<std::string> PhoneIn(std::string_view v) { return PhoneNumberIn(v, PhoneUse::Any); }

// A landline or service number that is the whole of its value.
std::optional<std::string> LandlineIn(std::string_view v) {
  const std::string_view line = TrimSpaces(v);
  std::optional<std::string> number = PhoneNumberIn(line, PhoneUse::Landline);
  if (number && *number != line) number.reset();
  return number;
}

// The first line or cell of the text that `kind` accepts.
template <class Kind>
std::string LoneLine(std::string_view text, Kind kind) {
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    if (std::optional<std::string> value = kind(text.substr(begin, end - begin))) {
      return std::move(*value);
    }
    begin = end + 1;
  }
  return {};
}
std::optional<std::string> MobileIn(std::string_view v) {
  return PhoneNumberIn(v, PhoneUse::Mobile);
}

}  // namespace

std::optional<ContactRecord> ParseLabelledContactBlock(std::string_view blockText,
                                                       std::string_view pageTitle) {
  if (blockText.size() < kMinimumBlock) return std::nullopt;
  // Copies: the label scan pumps events, which may change the caller's page.
  const std::string block(blockText);
  const std::string title(pageTitle);
  const BlockReading reading(block);

  ContactRecord r;
  r.Contact = reading.First(LabelTarget::Contact, PersonNameIn);
  r.Phone = reading.First(LabelTarget::Phone, PhoneIn);
  r.Mobile = reading.First(LabelTarget::Mobile, MobileIn);
  r.Fax = reading.First(LabelTarget::Fax, PhoneIn);
  // A bilingual page's own values are its Chinese ones.
  r.Address = reading.FirstPreferring(LabelTarget::Address, PostalAddressIn, HoldsHanzi);
  r.Postcode = reading.First(LabelTarget::Postcode, PostcodeIn);
  r.Email = reading.First(LabelTarget::Email, EmailAddressIn);
  r.Homepage = reading.First(LabelTarget::Homepage, WebAddressIn);
  r.PersonInCharge = reading.First(LabelTarget::PersonInCharge, PersonNameIn);
  r.Company = reading.FirstPreferring(LabelTarget::Company, LabelledCompanyIn, HoldsHanzi);

  // Rows of icons and values: a number or an address alone on its line.
  if (r.Phone.empty()) {
    r.Phone = LoneLine(reading.Quiet(), [&fax = r.Fax](std::string_view line) {
      std::optional<std::string> number = LandlineIn(line);
      if (number && !fax.empty() && DigitsOf(*number) == DigitsOf(fax)) number.reset();
      return number;
    });
  }
  if (r.Address.empty()) r.Address = LoneLine(reading.Quiet(), UnlabelledAddressIn);
  if (r.Email.empty()) r.Email = EmailAddressIn(reading.Visible()).value_or("");
  if (r.Mobile.empty()) r.Mobile = LooseMobileNumber(reading.Quiet(), {r.Phone, r.Fax});
  if (!HoldsHanzi(r.Company)) {
    std::optional<FoundText> found = CompanyNameIn(reading.Visible());
    if (found && (r.Company.empty() || HoldsHanzi(found->text))) r.Company = std::move(found->text);
  }
  if (r.Company.empty() && !title.empty()) {
    if (auto found = CompanyNameIn(title)) r.Company = std::move(found->text);
  }

  if (!HoldsEnoughContactData(r)) return std::nullopt;
  return r;
}

bool IsCompanyRecord(const ContactRecord& r) {
  const int ways =
      !r.Phone.empty() + !r.Mobile.empty() + !r.Fax.empty() + !r.Email.empty() + !r.Address.empty();
  const bool named = !r.Company.empty() || !r.Contact.empty();
  return ways >= 2 || (named && ways >= 1);
}

}  // namespace sarvex
