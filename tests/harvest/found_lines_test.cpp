#include "harvest/found_lines.h"

#include <gtest/gtest.h>

#include <iterator>

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

// Lines read back as they were added, empty ones and a long one included, and
// the text holds each followed by "\n".
TEST(FoundLines, GivesBackEveryLineAsAdded) {
  const Lines cases[] = {
      {}, {""}, {"a"}, {"", ""}, {"sales@example.cn", "", "0571-8888777", std::string(100000, '5')},
  };
  for (const Lines& lines : cases) {
    FoundLines found;
    std::string text;
    for (const std::string& line : lines) {
      found.Add(line);
      text += line + "\n";
    }
    EXPECT_EQ(found.Size(), lines.size());
    EXPECT_EQ(found.Empty(), lines.empty());
    EXPECT_EQ(found.Strings(), lines);
    EXPECT_EQ(found.Text(), text);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(found.begin(), found.end())), lines.size());
  }
}

}  // namespace
}  // namespace sarvex
