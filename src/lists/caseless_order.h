#pragma once
// The caseless order of text lists: Chinese (zh_CN) collation, with Latin letters
// before Chinese characters, as a Chinese desktop user sees lists sorted. Lines
// are case-folded first and then compared at tertiary strength: letter case is
// ignored, while accents, width (abc against ａｂｃ) and kana (あ against ア) still
// tell lines apart, so that no usable line is merged into an unusable one. Two
// lines are equal in this order when their collation keys are equal.

#include <cstdint>
#include <string>
#include <vector>

namespace sarvex {

struct CaselessRanking {
  // Indices of the lines in caseless order; equal lines keep their input order.
  std::vector<std::uint32_t> order;
  // startsGroup[k] is 1 when order[k] is not equal to order[k - 1] (always 1 for k = 0).
  std::vector<std::uint8_t> startsGroup;
};

// Ranks GBK lines. The collation key of each line is made once, so a million lines
// rank in about a second. Pumps events while the keys are made; `lines` must stay
// as it is until this returns.
CaselessRanking RankCaseless(const std::vector<std::string>& lines);

}  // namespace sarvex
