#include "categories/category_form_facts.h"

#include <gtest/gtest.h>

#include "categories/category_site_table.h"
#include "common/codepage.h"

namespace sarvex {
namespace {

struct FormCase {
  const char* className;
  const char* pageCaption;   // UTF-8
  const char* panelCaption;  // UTF-8
  int sites;
  const char* switchKey;
  int firstSitePage;
  const char* previousLabel;  // "" when the form has no page turning
  const char* nextLabel;
  bool statusText;
};

class FormFacts : public testing::TestWithParam<FormCase> {};

TEST_P(FormFacts, MatchTheForm) {
  const FormCase& c = GetParam();
  const CategoryFormFacts* f = FindCategoryForm(c.className);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->pageCaption, Gbk(c.pageCaption));
  EXPECT_EQ(f->panelCaption, Gbk(c.panelCaption));
  EXPECT_EQ(f->siteCount, c.sites);
  EXPECT_EQ(f->switchKey, c.switchKey);
  EXPECT_EQ(f->firstSitePage, c.firstSitePage);
  EXPECT_EQ(f->pageTurning, *c.previousLabel != '\0');
  EXPECT_EQ(f->previousLabelName, c.previousLabel);
  EXPECT_EQ(f->nextLabelName, c.nextLabel);
  EXPECT_EQ(f->statusTextShown, c.statusText);
  EXPECT_EQ(f->hostPageName, "suiTabSheet" + std::to_string(14 + f->pageIndex));
  EXPECT_EQ(CategoryFormAtPage(f->pageIndex), f);
  EXPECT_EQ(f->sitePageTurn.size(), f->pageTurning ? static_cast<std::size_t>(c.sites) : 0u);
  if (f->formClassName != "TFMy") {
    EXPECT_EQ(CategorySiteTable(c.className).size(), static_cast<std::size_t>(c.sites));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllThirteen, FormFacts,
    testing::Values(
        FormCase{"TFMp3", "mp3歌曲", "mp3", 9, "\\SOFTWARE\\Tolm\\MP3", 2, "Label1", "Label2",
                 true},
        FormCase{"TFSong", "歌词", "歌词", 6, "\\SOFTWARE\\Tolm\\SONG", 1, "Label20", "Label19",
                 true},
        FormCase{"TFPic", "图片", "图片", 8, "\\SOFTWARE\\Tolm\\PIC", 2, "Label20", "Label19",
                 true},
        FormCase{"TFPhy", "视频", "视频", 9, "\\SOFTWARE\\Tolm\\Phy", 1, "Label20", "Label19",
                 true},
        FormCase{"TFFilm", "电影", "电影", 8, "\\SOFTWARE\\Tolm\\Film", 1, "Label1", "Label2",
                 false},
        FormCase{"TFDict", "词典翻译", "词典", 11, "\\SOFTWARE\\Tolm\\Dict", 1, "", "", true},
        FormCase{"TFMap", "地图", "地图", 5, "\\SOFTWARE\\Tolm\\Map", 1, "", "", true},
        FormCase{"TFNews", "新闻", "新闻", 8, "\\SOFTWARE\\Tolm\\News", 2, "Label20", "Label19",
                 true},
        FormCase{"TFSoft", "软件", "软件", 13, "\\SOFTWARE\\Tolm\\Soft", 1, "Label20", "Label19",
                 true},
        FormCase{"TFFtp", "杂项", "杂项", 4, "\\SOFTWARE\\Tolm\\FTP", 1, "", "", false},
        FormCase{"TFBuy", "商贸", "商贸", 8, "\\SOFTWARE\\Tolm\\Buy", 1, "Label1", "Label2", true},
        FormCase{"TFAsk", "问吧说吧", "问吧说吧", 11, "\\SOFTWARE\\Tolm\\Say", 1, "Label1",
                 "Label2", true},
        FormCase{"TFMy", "自定义", "自定义", 8, "\\SOFTWARE\\Tolm\\MY", 1, "Label20", "Label19",
                 true}));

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
