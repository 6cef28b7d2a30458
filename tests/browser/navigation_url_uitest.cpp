// Where a navigation goes for the addresses the program hands its browsers.
#include <gtest/gtest.h>

#include <QUrl>

#include "browser/ui/webengine_browser.h"

namespace sarvex {
namespace {

struct UrlCase {
  const char* address;
  const char* url;  // fully encoded
};

class NavigationUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(NavigationUrlTest, GoesWhereTheAddressSays) {
  EXPECT_EQ(NavigationUrl(QString::fromUtf8(GetParam().address)).toEncoded(),
            QByteArray(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(Addresses, NavigationUrlTest,
                         ::testing::Values(
                             // Query bytes already encoded by the program go out untouched.
                             UrlCase{"http://www.example.com/s?wd=%D6%D0%CE%C4&pn=10",
                                     "http://www.example.com/s?wd=%D6%D0%CE%C4&pn=10"},
                             UrlCase{"http://h/s?q=a b", "http://h/s?q=a%20b"},
                             // A local file path, with characters that mean something in addresses.
                             UrlCase{"/tmp/论坛 #1?.html",
                                     "file:///tmp/%E8%AE%BA%E5%9D%9B%20%231%3F.html"},
                             UrlCase{"file:///tmp/a.html", "file:///tmp/a.html"},
                             UrlCase{"  http://h/x  ", "http://h/x"},
                             // Without a scheme, as a user would type it.
                             UrlCase{"www.example.com/a", "http://www.example.com/a"}));

}  // namespace
}  // namespace sarvex
