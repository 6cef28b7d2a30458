#pragma once
// Finds the labels of the contact label table in a block of page text.

#include <optional>
#include <string_view>
#include <vector>

#include "contacts/contact_labels.h"

namespace sarvex {

struct LabelHit {
  std::size_t begin = 0;       // the label's first byte
  std::size_t end = 0;         // just after the label
  std::size_t valueBegin = 0;  // after the label's spaces, colon and spaces after it
  const ContactLabel* label = nullptr;
};

// Every label in text order, none overlapping; at one position the longest wins.
// A field's label counts only where a label stands: before a colon, at the end
// of its line or cell, before spaces, or (for numbers and addresses of the web)
// right before the value; "网站首页" holds no label.
std::vector<LabelHit> FindLabels(std::string_view text);

// The field a cell names when it holds a label and nothing else, as the header
// cells of a table do ("公司名称", "Tel").
std::optional<LabelTarget> LabelOfCell(std::string_view cell);

}  // namespace sarvex
