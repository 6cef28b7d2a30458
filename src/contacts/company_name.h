#pragma once
// Company names without a label: the name that stands before a company type
// ("杭州某某软件有限公司", "某某机械厂", "Example Trading Co., Ltd.").

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace sarvex {

struct FoundText {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// Byte ranges [first, second) of a text.
using TextRanges = std::span<const std::pair<std::size_t, std::size_t>>;

// The first company name in text outside `excluded`, the whole name with its
// type and a branch after it ("…有限公司北京分公司"). Full types ("有限公司") are
// preferred to short ones ("公司", "厂"), which must end a word ("公司简介" is
// none), and Chinese names to Latin ones. Texts such as "欢迎访问" or a year
// before the name are not part of it.
std::optional<FoundText> CompanyNameIn(std::string_view text, TextRanges excluded = {});

}  // namespace sarvex
