#include "contacts/company_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/codepage.h"
#include "contacts/contact_text.h"
#include "contacts/label_scanner.h"

namespace sarvex {
namespace {

using namespace contact_text;

constexpr std::size_t kMostNameChars = 24;
constexpr std::size_t kMostLatinNameBytes = 80;
constexpr std::size_t kRecentChars = 64;
constexpr std::string_view kLatinHeadings[] = {"About", "Welcome", "Contact", "Visit", "Copyright"};

struct CompanyTypes {
  std::vector<std::string> full;  // GBK, longest first
  std::vector<std::string> short_;
  std::vector<std::string> latin;  // lower case, longest first
  std::vector<std::string> prefixes;
  std::vector<std::string> pronouns;
  std::vector<std::string> particles;
  std::vector<std::string> branches;
};

std::vector<std::string> GbkList(std::initializer_list<const char*> utf8) {
  std::vector<std::string> list;
  for (const char* text : utf8) list.push_back(Gbk(text));
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return list;
}

const CompanyTypes& Types() {
  static const CompanyTypes types{
      GbkList({"股份有限公司", "有限责任公司", "有限公司"}),
      GbkList({"集团",   "公司",   "厂",     "商行",   "车行",   "茶行",   "琴行",   "布行",
               "银行",   "经营部", "门市部", "销售部", "事务所", "研究所", "研究院", "工作室",
               "苗木场", "农场",   "林场",   "牧场",   "养殖场", "苗圃"}),
      GbkList({"co., ltd.", "co.,ltd.", "co., ltd", "co.,ltd", "co. ltd.", "co. ltd",
               "company limited", "corporation", "ltd.", "inc.", "llc", "gmbh"}),
      // Words before a name on today's pages that are not part of it.
      GbkList({"欢迎访问",   "欢迎来到",     "欢迎光临", "欢迎您",   "欢迎",     "版权所有",
               "主办单位",   "主办",         "承办单位", "协办单位", "支持单位", "会长单位",
               "副会长单位", "常务理事单位", "理事单位", "会员单位", "成员单位", "本站由",
               "关于",       "隶属于",       "隶属",     "属于",     "所属"}),
      GbkList({"本", "我", "贵", "该", "此", "其", "各", "您", "你", "他", "这", "那"}),
      GbkList({"的", "是", "为", "由", "与", "和", "在", "家"}),
      GbkList({"分公司", "子公司", "分厂", "办事处", "分部", "分店"}),
  };
  return types;
}

bool Excluded(std::size_t at, TextRanges excluded) {
  return std::any_of(excluded.begin(), excluded.end(),
                     [at](const auto& range) { return at >= range.first && at < range.second; });
}

bool IsNameCharAt(std::string_view text, std::size_t i) {
  return IsHanziAt(text, i) || (!IsDoubleByteAt(text, i) && IsAsciiAlnum(text[i])) ||
         At(text, i, kWideOpen) || At(text, i, kWideClose) || At(text, i, "(") || At(text, i, ")");
}

bool IsLatinNameByte(char c) {
  return IsAsciiAlnum(c) || c == ' ' || c == '&' || c == '.' || c == ',' || c == '-' || c == '\'';
}

std::string_view StripPrefixes(std::string_view name) {
  for (bool again = true; again;) {
    again = false;
    for (const std::string& prefix : Types().prefixes) {
      if (name.size() > prefix.size() && name.starts_with(prefix)) {
        name.remove_prefix(prefix.size());
        again = true;
      }
    }
    // A year before the name: "2026杭州…".
    std::size_t digits = 0;
    while (digits < name.size() && IsAsciiDigit(name[digits])) ++digits;
    if (digits == 4 && digits < name.size() && IsHanziAt(name, digits)) {
      name.remove_prefix(digits);
      again = true;
    }
  }
  return name;
}

// A run of prose before the type: the name is what follows its last particle.
std::string_view AfterLastParticle(std::string_view name) {
  std::size_t cut = std::string_view::npos;
  for (std::size_t i = 0; i < name.size(); i += CharLengthAt(name, i)) {
    for (const std::string& particle : Types().particles) {
      if (At(name, i, particle)) cut = i + particle.size();
    }
  }
  return cut == std::string_view::npos ? std::string_view() : name.substr(cut);
}

bool IsName(std::string_view name) {
  std::size_t hanzi = 0;
  for (std::size_t i = 0; i < name.size(); i += CharLengthAt(name, i)) hanzi += IsHanziAt(name, i);
  if (hanzi < 2) return false;
  return std::none_of(Types().pronouns.begin(), Types().pronouns.end(),
                      [name](const std::string& p) { return name.starts_with(p); });
}

// The Chinese name before a type starting at `typeBegin`; `starts` holds the
// starts of the characters before it, nearest last.
std::optional<std::string_view> ChineseNameBefore(std::string_view text, std::size_t typeBegin,
                                                  const std::vector<std::size_t>& starts) {
  std::size_t begin = typeBegin;
  std::size_t chars = 0;
  for (auto it = starts.rbegin(); it != starts.rend() && IsNameCharAt(text, *it); ++it) {
    begin = *it;
    ++chars;
  }
  std::string_view name = StripPrefixes(text.substr(begin, typeBegin - begin));
  if (chars > kMostNameChars || name.size() > 2 * 20) name = AfterLastParticle(name);
  if (!IsName(name)) return std::nullopt;
  return name;
}

std::optional<std::string_view> LatinNameBefore(std::string_view text, std::size_t typeBegin) {
  std::size_t begin = typeBegin;
  while (begin > 0 && typeBegin - begin < kMostLatinNameBytes &&
         static_cast<unsigned char>(text[begin - 1]) < 0x80 && IsLatinNameByte(text[begin - 1])) {
    // A dash joins a word ("Hi-Tech"); standing free it ends the title before.
    if (text[begin - 1] == '-' &&
        (begin < 2 || !IsAsciiAlnum(text[begin - 2]) || !IsAsciiAlnum(text[begin]))) {
      break;
    }
    --begin;
  }
  std::string_view name = text.substr(begin, typeBegin - begin);
  // Leading words in lower case, digits and a heading's words ("About",
  // "Welcome to") are the sentence, year or heading before it.
  for (;;) {
    name = TrimSpaces(name);
    while (!name.empty() && !IsAsciiLetter(name.front())) name.remove_prefix(1);
    const bool heading = std::any_of(
        std::begin(kLatinHeadings), std::end(kLatinHeadings), [name](std::string_view word) {
          return name.starts_with(word) && name.size() > word.size() && name[word.size()] == ' ';
        });
    if (name.empty() || (!heading && name.front() >= 'A' && name.front() <= 'Z')) break;
    const std::size_t space = name.find(' ');
    name = space == std::string_view::npos ? std::string_view() : name.substr(space);
  }
  if (name.size() < 3) return std::nullopt;
  return name;
}

std::size_t MatchCaseless(std::string_view text, std::size_t p, std::string_view lower) {
  if (text.size() - p < lower.size()) return std::string_view::npos;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    char c = text[p + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[k]) return std::string_view::npos;
  }
  const std::size_t end = p + lower.size();
  if (end < text.size() && IsAsciiLetter(text[end])) return std::string_view::npos;
  return end;
}

// A short type must end a word: the name is followed by a mark, a space, the end
// of the text or a label, never by more Chinese ("公司简介").
bool EndsWord(std::string_view text, std::size_t end) {
  if (end >= text.size() || !IsHanziAt(text, end)) return true;
  const std::vector<LabelHit> hits = FindLabels(text.substr(end, 24));
  return !hits.empty() && hits.front().begin == 0;
}

enum class TypeKind { Full, Short, Latin };

// The end of a branch's name right after its company's ("…有限公司北京分公司").
std::size_t BranchEnd(std::string_view text, std::size_t end) {
  std::size_t i = end;
  for (int chars = 0; chars <= 8 && i < text.size() && IsHanziAt(text, i); ++chars) {
    for (const std::string& branch : Types().branches) {
      if (At(text, i, branch)) return i + branch.size();
    }
    i += 2;
  }
  return end;
}

std::optional<FoundText> FindWithTypes(std::string_view text, TextRanges excluded, TypeKind kind) {
  const CompanyTypes& types = Types();
  // Starts of the name characters right before p, nearest last: a name never
  // reaches over another character, so the list starts again after one.
  std::vector<std::size_t> recent;
  recent.reserve(kRecentChars);
  bool afterLatin = false;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t length = CharLengthAt(text, p);
    if (!Excluded(p, excluded) && kind != TypeKind::Latin) {
      for (const std::string& type : kind == TypeKind::Full ? types.full : types.short_) {
        if (!At(text, p, type)) continue;
        std::size_t end = p + type.size();
        if (kind == TypeKind::Short && !EndsWord(text, end)) continue;
        if (const auto name = ChineseNameBefore(text, p, recent)) {
          if (kind == TypeKind::Full) end = BranchEnd(text, end);
          const std::size_t begin = static_cast<std::size_t>(name->data() - text.data());
          return FoundText{begin, end, std::string(text.substr(begin, end - begin))};
        }
      }
    }
    if (!Excluded(p, excluded) && kind == TypeKind::Latin && !afterLatin && length == 1) {
      for (const std::string& type : types.latin) {
        const std::size_t end = MatchCaseless(text, p, type);
        if (end == std::string_view::npos) continue;
        if (const auto name = LatinNameBefore(text, p)) {
          const std::size_t begin = static_cast<std::size_t>(name->data() - text.data());
          return FoundText{begin, end, std::string(text.substr(begin, end - begin))};
        }
      }
    }
    afterLatin = length == 1 && IsAsciiAlnum(text[p]);
    if (!IsNameCharAt(text, p)) {
      recent.clear();
    } else {
      if (recent.size() == kRecentChars) recent.erase(recent.begin());
      recent.push_back(p);
    }
    p += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FoundText> CompanyNameIn(std::string_view text, TextRanges excluded) {
  // A bilingual page names its company in Chinese too: that name is its own.
  for (const TypeKind kind : {TypeKind::Full, TypeKind::Short, TypeKind::Latin}) {
    if (auto found = FindWithTypes(text, excluded, kind)) return found;
  }
  return std::nullopt;
}

}  // namespace sarvex
