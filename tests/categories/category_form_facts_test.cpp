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
    EXPECT_EQ(CategoryFormAtPage(f.pageIndex), &f) << f.formClassName;
    if (f.formClassName == "TFMy") continue;
    EXPECT_EQ(CategorySiteTable(f.formClassName).size(), static_cast<std::size_t>(f.siteCount))
        << f.formClassName;
  }
}

TEST(CategoryForms, ThirteenInPageOrder) {
  const auto& forms = CategoryForms();
  ASSERT_EQ(forms.size(), 13u);
  for (std::size_t i = 0; i < forms.size(); ++i) EXPECT_EQ(forms[i].pageIndex, int(i) + 1);
  EXPECT_EQ(forms.front().hostPageName, "suiTabSheet15");
  EXPECT_EQ(forms.back().hostPageName, "suiTabSheet27");
  EXPECT_EQ(forms.back().pageControlName, "suipage");
  EXPECT_EQ(forms.front().pageControlName, "suiPageControl1");
}

TEST(CategoryForms, LookupsOutsideTheTableGiveNothing) {
  for (int page : {-1, 0, 14, 1 << 30}) EXPECT_EQ(CategoryFormAtPage(page), nullptr);
  EXPECT_EQ(FindCategoryForm(""), nullptr);
  EXPECT_EQ(FindCategoryForm("TFMain"), nullptr);
}

TEST(CategoryForms, VideoSiteNineAndAskSiteEightTurnByTheirOwnTexts) {
  const PageTurnTexts usual{Gbk("下一页"), Gbk("上一页")};
  for (const CategoryFormFacts& f : CategoryForms()) {
    for (std::size_t i = 0; i < f.sitePageTurn.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      PageTurnTexts expected = usual;
      if (f.formClassName == "TFPhy" && n == 9) expected = {">>", "<<"};
      if (f.formClassName == "TFAsk" && n == 8) expected = {Gbk("[下一页"), Gbk("[上一页")};
      EXPECT_EQ(f.sitePageTurn[i], expected) << f.formClassName << " " << n;
    }
  }
  EXPECT_EQ(PreviousPageLabelCaption(), Gbk("上页"));
  EXPECT_EQ(NextPageLabelCaption(), Gbk("下页"));
}

}  // namespace
}  // namespace sarvex
