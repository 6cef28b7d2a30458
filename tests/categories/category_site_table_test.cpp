/*
 * Checks the fixed per-form site tables and the two functions built on them: WithSiteHost, which
 * swaps the host in every prefix, and BuildSiteAddress, which joins the prefix, the keyword in the
 * site's form, and the suffix. The table tests pin counts, prefix shape, captions and the few
 * exceptional rows. The parameterised cases move each site to a local host and compare whole
 * addresses byte for byte, with keyword and expectation written in UTF-8 and converted to GBK.
 */
#include "categories/category_site_table.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

// The twelve forms with fixed sites, in page order 1..12; the user-defined form has no table.
const char* const kForms[] = {"TFMp3", "TFSong", "TFPic",  "TFPhy", "TFFilm", "TFDict",
                              "TFMap", "TFNews", "TFSoft", "TFFtp", "TFBuy",  "TFAsk"};

// The part of a prefix after the host: from the first "/" on.
std::string PathOf(const CategorySite& site) {
  const std::string rest = site.prefix.substr(std::string("http://").size());
  return rest.substr(rest.find('/'));
}

const CategorySite& Site(const char* form, int n) {
  // at() maps the 1-based site number n to row n - 1 and throws past the end.
  return CategorySiteTable(form).at(static_cast<std::size_t>(n - 1));
}

TEST(CategorySiteTable, TwelveFormsHoldOneHundredSites) {
  const std::size_t expected[] = {9, 6, 8, 9, 8, 11, 5, 8, 13, 4, 8, 11};
  std::size_t total = 0;
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    EXPECT_EQ(CategorySiteTable(kForms[i]).size(), expected[i]) << kForms[i];
    total += CategorySiteTable(kForms[i]).size();
  }
  EXPECT_EQ(total, 100u);
}

TEST(CategorySiteTable, UnknownFormHasNoSites) {
  EXPECT_TRUE(CategorySiteTable("TFMy").empty());
  EXPECT_TRUE(CategorySiteTable("").empty());
  // Lookup is by exact, case-sensitive form name.
  EXPECT_TRUE(CategorySiteTable("tfmp3").empty());
}

TEST(CategorySiteTable, EveryPrefixIsSchemeHostAndPath) {
  for (const char* form : kForms) {
    for (const CategorySite& site : CategorySiteTable(form)) {
      ASSERT_TRUE(site.prefix.starts_with("http://")) << site.prefix;
      const std::string rest = site.prefix.substr(7);
      const std::size_t slash = rest.find('/');
      ASSERT_NE(slash, std::string::npos) << site.prefix;
      const std::string host = rest.substr(0, slash);
      EXPECT_FALSE(host.empty()) << site.prefix;
      // The host part holds no port, blank, query or fragment mark.
      EXPECT_EQ(host.find_first_of(": ?#"), std::string::npos) << site.prefix;
      EXPECT_FALSE(site.caption.empty());
      // Captions are GBK text that reads back without replacement characters.
      EXPECT_EQ(GbkToUtf8(site.caption).find("\xEF\xBF\xBD"), std::string::npos);
    }
  }
}

TEST(CategorySiteTable, OnlyTheFirstAskSwitchDiffersFromItsPage) {
  for (const char* form : kForms) {
    const auto& sites = CategorySiteTable(form);
    for (std::size_t i = 0; i < sites.size(); ++i) {
      if (std::string(form) == "TFAsk" && i == 0) continue;
      EXPECT_EQ(sites[i].switchCaption, sites[i].caption) << form << " " << i + 1;
    }
  }
  EXPECT_EQ(Site("TFAsk", 1).caption, Gbk("百度问吧"));
  EXPECT_EQ(Site("TFAsk", 1).switchCaption, Gbk("百度知道"));
}

TEST(CategorySiteTable, SoftwareSitesTenAndTwelveAreTheOnlyOnesWithSuffix) {
  for (const char* form : kForms) {
    const auto& sites = CategorySiteTable(form);
    for (std::size_t i = 0; i < sites.size(); ++i) {
      const bool soft = std::string(form) == "TFSoft";
      // Software site 10 (index 9) is the only GBK-escaped one; software sites 10 and 12 (indices
      // 9 and 11) are the only ones with a suffix.
      EXPECT_EQ(sites[i].form == KeywordForm::GbkEscaped, soft && i == 9) << form << i + 1;
      EXPECT_EQ(!sites[i].suffix.empty(), soft && (i == 9 || i == 11)) << form << i + 1;
    }
  }
  EXPECT_EQ(Site("TFSoft", 10).suffix, "----1.html");
  EXPECT_EQ(Site("TFSoft", 12).suffix, "&sType=ResName&action=s&imageField.x=14&imageField.y=8");
}

TEST(CategorySiteTable, PathsWithMarksAreKeptExactly) {
  // The "|" and "#" marks in these paths are kept as they stand, neither escaped nor dropped.
  EXPECT_EQ(PathOf(Site("TFDict", 3)), "/translate_t?langpair=zh|en&text=");
  EXPECT_EQ(PathOf(Site("TFDict", 11)), "/translate_t?langpair=zh|ja&text=");
  EXPECT_EQ(PathOf(Site("TFMap", 2)), "/#word=");
  EXPECT_EQ(PathOf(Site("TFMap", 3)), "/new/#lq=");
  const std::string hc = PathOf(Site("TFBuy", 5));
  EXPECT_TRUE(hc.starts_with("/adpage.cgi?A=")) << hc;
  EXPECT_TRUE(hc.ends_with("&baiduw=")) << hc;
  EXPECT_GT(hc.size(), std::string("/adpage.cgi?A=&baiduw=").size());  // a partner value
}

// Addresses as a local test server sees them: host replaced, the rest exact.
struct AddressCase {
  const char* form;
  int n;
  const char* keywordUtf8;
  const char* expectedUtf8;  // after "http://127.0.0.1:8080"
};

class SiteAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(SiteAddresses, ByteForByte) {
  const AddressCase& c = GetParam();
  // Moving every site to one local host lets each expected address start with the same fixed
  // authority.
  const auto local = WithSiteHost(CategorySiteTable(c.form), "127.0.0.1:8080");
  const CategorySite& site = local.at(static_cast<std::size_t>(c.n - 1));
  // Raw-form sites pass the GBK keyword bytes unchanged, so the expected UTF-8 text also goes
  // through Gbk before the comparison.
  EXPECT_EQ(BuildSiteAddress(site, Gbk(c.keywordUtf8)),
            "http://127.0.0.1:8080" + Gbk(c.expectedUtf8));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SiteAddresses,
    testing::Values(
        // 中文 in the three forms.
        AddressCase{"TFMp3", 2, "中文", "/m?f=ms&rn=&tn=baidump3&ct=134217728&word=中文"},
        AddressCase{"TFMp3", 1, "中文", "/search?q=%E4%B8%AD%E6%96%87"},
        AddressCase{"TFSoft", 10, "中文", "/search-%D6%D0%CE%C4----1.html"},
        // mp3 下载 with one blank.
        AddressCase{"TFPic", 3, "mp3 下载", "/s?q=mp3 下载"},
        AddressCase{"TFPic", 4, "mp3 下载", "/images/search?q=mp3+%E4%B8%8B%E8%BD%BD"},
        AddressCase{"TFSoft", 10, "mp3 下载", "/search-mp3+%CF%C2%D4%D8----1.html"},
        // a&b: raw ends the parameter early, escaped does not.
        AddressCase{"TFPic", 3, "a&b", "/s?q=a&b"},
        AddressCase{"TFPic", 4, "a&b", "/images/search?q=a%26b"},
        // The keyword after "#" travels in the fragment.
        AddressCase{"TFMap", 2, "北京", "/#word=北京"},
        AddressCase{"TFMap", 3, "北京", "/new/#lq=北京"},
        // Leading and trailing blanks are kept.
        AddressCase{"TFNews", 1, " x ", "/search.jsp?q= x "},
        AddressCase{"TFNews", 6, " x ", "/so?q=+x+"},
        AddressCase{
            "TFSoft", 12, "x y",
            "/search.asp?keyword=x y&sType=ResName&action=s&imageField.x=14&imageField.y=8"},
        AddressCase{"TFPhy", 3, "k", "/v?ct=301989888&rn=20&pn=0&db=0&s=0&fbl=1024&word=k"},
        AddressCase{"TFPhy", 5, "中文", "/v/q%E4%B8%AD%E6%96%87"},
        AddressCase{"TFAsk", 10, "a b", "/a+b"},
        AddressCase{"TFDict", 3, "中文", "/translate_t?langpair=zh|en&text=%E4%B8%AD%E6%96%87"}));

TEST(CategorySiteTable, SiteNumberThreeOfVideoIsBaidu) {
  EXPECT_EQ(Site("TFPhy", 3).caption, Gbk("百度"));
  EXPECT_EQ(Site("TFPhy", 3).switchCaption, Gbk("百度"));
}

TEST(WithSiteHost, KeepsEveryPathOfEveryForm) {
  for (const char* form : kForms) {
    const auto& fixed = CategorySiteTable(form);
    const auto local = WithSiteHost(fixed, "127.0.0.1:5");
    ASSERT_EQ(local.size(), fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) {
      EXPECT_EQ(local[i].prefix, "http://127.0.0.1:5" + PathOf(fixed[i]));
      EXPECT_EQ(local[i].caption, fixed[i].caption);
      EXPECT_EQ(local[i].switchCaption, fixed[i].switchCaption);
      EXPECT_EQ(local[i].form, fixed[i].form);
      EXPECT_EQ(local[i].suffix, fixed[i].suffix);
    }
  }
}

TEST(WithSiteHost, PrefixWithoutPathOrSchemeGetsTheHostAlone) {
  std::vector<CategorySite> sites(2);
  sites[0].prefix = "http://example.org";
  sites[1].prefix = "example.org/q?x=";
  const auto local = WithSiteHost(sites, "127.0.0.1:5");
  // A prefix with no path becomes scheme and new host alone.
  EXPECT_EQ(local[0].prefix, "http://127.0.0.1:5");
  // Without a scheme, everything before the first slash is still replaced by the new host.
  EXPECT_EQ(local[1].prefix, "http://127.0.0.1:5/q?x=");
}

TEST(BuildSiteAddress, EmptyKeywordAndZeroBytesNeverFail) {
  const CategorySite& soft10 = Site("TFSoft", 10);
  // An empty keyword leaves prefix plus suffix.
  EXPECT_EQ(BuildSiteAddress(soft10, ""), soft10.prefix + "----1.html");
  // The keyword is cut at its first zero byte: "a\0b" contributes only "a".
  EXPECT_EQ(BuildSiteAddress(soft10, std::string("a\0b", 3)), soft10.prefix + "a----1.html");
  const CategorySite empty;
  // A default site has an empty prefix and suffix, so the address is the keyword itself.
  EXPECT_EQ(BuildSiteAddress(empty, "k"), "k");
}

}  // namespace
}  // namespace sarvex
