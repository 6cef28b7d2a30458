#pragma once
// The lines a page-file job found, kept in one block of text with each line
// followed by "\n" (no line holds one): a result of a million lines costs a few
// allocations instead of one per line, and goes to a file as it stands.

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/huge_pages.h"

namespace sarvex {

class FoundLines {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const char* at, const char* end) : at_(at), end_(end) { Measure(); }

    std::string_view operator*() const { return {at_, length_}; }
    Iterator& operator++() {
      at_ += length_ + 1;
      Measure();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void Measure() {
      length_ = at_ == end_
                    ? 0
                    : static_cast<std::size_t>(
                          static_cast<const char*>(std::memchr(at_, '\n', end_ - at_)) - at_);
    }

    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::size_t length_ = 0;
  };

  // Room for `lines` lines of `bytes` bytes in all.
  void Reserve(std::size_t lines, std::size_t bytes) {
    text_.reserve(text_.size() + bytes + lines);
  }
  // `line` holds no "\n".
  void Add(std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    ++count_;
  }

  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Every line followed by "\n".
  std::string_view Text() const { return text_; }

  Iterator begin() const { return {text_.data(), text_.data() + text_.size()}; }
  Iterator end() const {
    const char* last = text_.data() + text_.size();
    return {last, last};
  }

  std::vector<std::string> Strings() const { return std::vector<std::string>(begin(), end()); }

 private:
  // A large result is filled at a page fault per 2 MiB.
  std::basic_string<char, std::char_traits<char>, HugePageAllocator<char>> text_;
  std::size_t count_ = 0;
};

}  // namespace sarvex
