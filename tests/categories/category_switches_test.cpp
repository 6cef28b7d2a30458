// The stored site switches: which values count as off, and which sites a form
// navigates and turns.
#include "categories/category_switches.h"

#include <gtest/gtest.h>

namespace sarvex::test {
namespace {

// SiteSwitchOn counts a value as off only when it is exactly the one byte "0". Empty text, "00", a
// padded "0 " or " 0", and any other text all read as on. SiteSwitchValue writes the two states
// back as "1" and "0", and SiteSwitchValueName turns 12 into the text "12".
TEST(CategorySwitchesTest, OnlyExactlyZeroIsOff) {
  const std::pair<const char*, bool> cases[] = {{"0", false}, {"1", true},  {"", true},
                                                {"00", true}, {" ", true},  {"yes", true},
                                                {"0 ", true}, {" 0", true}, {"x", true}};
  for (const auto& [value, on] : cases) EXPECT_EQ(SiteSwitchOn(value), on) << '"' << value << '"';
  EXPECT_EQ(SiteSwitchValue(true), "1");
  EXPECT_EQ(SiteSwitchValue(false), "0");
  EXPECT_EQ(SiteSwitchValueName(12), "12");
}

TEST(CategorySwitchesTest, SitesTakePartOnlyOnAFormThatSearchedAndThenByTheirSwitchOrAll) {
  struct Case {
    const char* value;
    bool allSites, searchOnShow, takesPart;
  };
  // A form that does not search on show never takes part, whatever its switch or all-sites flag.
  // Once it searches, all-sites makes even a site switched "0" take part. Without all-sites the
  // switch decides: "1" and "" take part, and "0" does not.
  const Case cases[] = {
      {"1", false, false, false}, {"1", true, false, false}, {"0", true, false, false},
      {"1", false, true, true},   {"", false, true, true},   {"0", false, true, false},
      {"0", true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SiteTakesPart(c.value, c.allSites, c.searchOnShow), c.takesPart)
        << c.value << c.allSites << c.searchOnShow;
  }
}

}  // namespace
}  // namespace sarvex::test
