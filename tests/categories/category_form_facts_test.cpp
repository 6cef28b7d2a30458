/*
 * Checks the category form table against itself and the site table: each form's page number looks
 * that same form back up, each form other than the user-defined one has one site row per switch,
 * lookups outside the table give null, and each site turns pages by the usual GBK pair except
 * video site 9 and ask site 8.
 */
#include "categories/category_form_facts.h"

#include <gtest/gtest.h>

#include "categories/category_site_table.h"
#include "common/codepage.h"

namespace sarvex {
namespace {

// Each form finds its page by its number and has a site row for every switch
// (the user-defined form's sites are the user's).
TEST(CategoryForms, EachFormIsAtItsPageWithASiteForEverySwitch) {
  for (const CategoryFormFacts& f : CategoryForms()) {
    EXPECT_EQ(CategoryFormAtPage(f.pageIndex), &f) << f.formName;
    // The user-defined form takes its sites from the user, so its count is not compared with the
    // fixed site table.
    if (f.userEngines) continue;
    EXPECT_EQ(CategorySiteTable(f.formName).size(), static_cast<std::size_t>(f.siteCount))
        << f.formName;
  }
}

TEST(CategoryForms, LookupsOutsideTheTableGiveNothing) {
  for (int page : {-1, 0, 14, 1 << 30}) EXPECT_EQ(CategoryFormAtPage(page), nullptr);
  EXPECT_EQ(FindCategoryForm(""), nullptr);
  EXPECT_EQ(FindCategoryForm("FMain"), nullptr);
}

TEST(CategoryForms, VideoSiteNineAndAskSiteEightTurnByTheirOwnTexts) {
  const PageTurnTexts usual{Gbk("下一页"), Gbk("上一页")};
  for (const CategoryFormFacts& f : CategoryForms()) {
    for (std::size_t i = 0; i < f.sitePageTurn.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      PageTurnTexts expected = usual;
      if (f.formName == "TFPhy" && n == 9) expected = {">>", "<<"};
      if (f.formName == "TFAsk" && n == 8) expected = {Gbk("[下一页"), Gbk("[上一页")};
      EXPECT_EQ(f.sitePageTurn[i], expected) << f.formName << " " << n;
    }
  }
  EXPECT_EQ(PreviousPageLabelCaption(), Gbk("上页"));
  EXPECT_EQ(NextPageLabelCaption(), Gbk("下页"));
}

}  // namespace
}  // namespace sarvex
