#pragma once
// The link texts that turn a result page: an element whose text begins with one
// of them is clicked. GBK bytes.

#include <string>

#include "common/codepage.h"

namespace sarvex {

struct PageTurnTexts {
  std::string next;
  std::string previous;
  bool operator==(const PageTurnTexts&) const = default;
};

// "下一页" / "上一页", the texts most result pages use.
inline PageTurnTexts UsualPageTurnTexts() { return {Gbk("下一页"), Gbk("上一页")}; }

}  // namespace sarvex
