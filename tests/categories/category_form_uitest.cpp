// The category forms on fake browsers: switches and their store, the tabs shown,
// what a search navigates, page turning, status texts, and the one form that
// lives in the category pages.
#include <gtest/gtest.h>

#include <QPointer>
#include <string_view>

#include "categories/custom_engine.h"
#include "tests/categories/category_pages_fixture.h"

namespace sarvex::test {
namespace {

using CategoryFormTest = CategoryPagesTest;

// Store key under which the mp3 form keeps one value per switch, with the site number as the value
// name, as Store writes them.
const char* const kMp3 = "\\SOFTWARE\\Tolm\\MP3";

// Each form is opened with a search on show but not of all sites. With nothing stored, every
// switch reads as on, so every site is navigated exactly once. The user-defined form expects the
// default custom prefix plus the raw keyword; the others expect BuildSiteAddress over their fixed
// site row.
TEST_F(CategoryFormTest, EveryFormWithAnEmptyStoreTicksAllSwitchesAndSearchesEverySite) {
  for (const CategoryFormFacts& facts : CategoryForms()) {
    SCOPED_TRACE(facts.formName);
    CategoryForm* form = Open(facts.pageIndex, false, true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName().toStdString(), facts.formName);
    EXPECT_EQ(form->parentWidget(), lower.widget(facts.pageIndex));
    EXPECT_EQ(form->Pages()->objectName().toStdString(), facts.pageControlName);
    // firstSitePage is 1-based and the tab index 0-based, so the mp3 form's first site 2 is tab
    // index 1.
    EXPECT_EQ(form->Pages()->currentIndex(), facts.firstSitePage - 1);
    EXPECT_EQ(VisibleTabs(), Range(1, facts.siteCount));
    const auto& sites = CategorySiteTable(facts.formName);
    for (int n = 1; n <= facts.siteCount; ++n) {
      EXPECT_TRUE(form->Switch(n)->isChecked()) << n;
      EXPECT_EQ(form->Switch(n)->objectName(), QString("suiCheckBox%1").arg(n));
      EXPECT_EQ(form->SitePage(n)->objectName(), QString("suiTabSheet%1").arg(n));
      EXPECT_EQ(form->SiteBrowser(n)->Role(), BrowserRole::CategorySite);
      EXPECT_EQ(form->SiteBrowser(n)->Number(), n);
      EXPECT_TRUE(form->SiteBrowser(n)->Silent()) << n;
      const std::string expected = facts.userEngines ? DefaultCustomEnginePrefix() + keyword
                                                     : BuildSiteAddress(sites[n - 1], keyword);
      EXPECT_EQ(Site(n)->Navigations(), std::vector<std::string>{expected}) << n;
    }
  }
}

// Each form as the user meets it: the caption beside its switches, its sites'
// tabs, the site shown first, where a switch click is kept, its page-turning
// labels, and whether its browsers' status texts reach the status bar.
TEST_F(CategoryFormTest, EachFormAsTheUserMeetsIt) {
  // One row per category page 1..13: the caption looked for among the form's labels, the number of
  // site tabs, the store key a switch click writes to, the 1-based site shown first, the page-turn
  // label names, and whether status texts reach the status sink.
  struct Case {
    int page;
    const char* caption;  // UTF-8
    int sites;
    const char* switchKey;
    int firstSite;
    const char* previousLabel;  // none when the form turns no pages
    const char* nextLabel;
    bool statusText;
  };
  const Case cases[] = {
      {1, "mp3", 9, "\\SOFTWARE\\Tolm\\MP3", 2, "Label1", "Label2", true},
      {2, "歌词", 6, "\\SOFTWARE\\Tolm\\SONG", 1, "Label20", "Label19", true},
      {3, "图片", 8, "\\SOFTWARE\\Tolm\\PIC", 2, "Label20", "Label19", true},
      {4, "视频", 9, "\\SOFTWARE\\Tolm\\Phy", 1, "Label20", "Label19", true},
      {5, "电影", 8, "\\SOFTWARE\\Tolm\\Film", 1, "Label1", "Label2", false},
      {6, "词典", 11, "\\SOFTWARE\\Tolm\\Dict", 1, nullptr, nullptr, true},
      {7, "地图", 5, "\\SOFTWARE\\Tolm\\Map", 1, nullptr, nullptr, true},
      {8, "新闻", 8, "\\SOFTWARE\\Tolm\\News", 2, "Label20", "Label19", true},
      {9, "软件", 13, "\\SOFTWARE\\Tolm\\Soft", 1, "Label20", "Label19", true},
      {10, "杂项", 4, "\\SOFTWARE\\Tolm\\FTP", 1, nullptr, nullptr, false},
      {11, "商贸", 8, "\\SOFTWARE\\Tolm\\Buy", 1, "Label1", "Label2", true},
      {12, "问吧说吧", 11, "\\SOFTWARE\\Tolm\\Say", 1, "Label1", "Label2", true},
      {13, "自定义", 8, "\\SOFTWARE\\Tolm\\MY", 1, "Label20", "Label19", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Open(c.page, false, true);
    bool captionShown = false;
    for (const QLabel* label : Form()->findChildren<QLabel*>()) {
      captionShown = captionShown || label->text() == QString::fromUtf8(c.caption);
    }
    EXPECT_TRUE(captionShown);
    EXPECT_EQ(VisibleTabs(), Range(1, c.sites));
    EXPECT_EQ(Form()->Pages()->currentIndex(), c.firstSite - 1);
    // Only the form's own pair of page-turn labels may exist; the other pair's names must find no
    // label.
    for (const char* name : {"Label1", "Label2", "Label19", "Label20"}) {
      const bool turns = (c.previousLabel && std::string_view(name) == c.previousLabel) ||
                         (c.nextLabel && std::string_view(name) == c.nextLabel);
      EXPECT_EQ(Form()->findChild<QLabel*>(name) != nullptr, turns) << name;
    }
    // A form that turns pages has both labels, so the previous label is read without a null check,
    // and clicking next must ask site 1 to click some text.
    if (c.nextLabel) {
      EXPECT_EQ(Form()->findChild<QLabel*>(c.previousLabel)->text(), QString::fromUtf8("上页"));
      ClickLabel(c.nextLabel);
      EXPECT_FALSE(Site(1)->ClickTexts().empty());
    }
    status.clear();
    Site(1)->FireStatusText("loading");
    EXPECT_EQ(!status.empty(), c.statusText);
    // Each case uses its own key in a fresh store, so switch 1 starts on and this click stores "0"
    // under the form's key.
    Form()->Switch(1)->click();
    EXPECT_EQ(settings.ReadSetting("1", c.switchKey), "0");
  }
}

// Switch texts come from switchCaption and tab texts from caption; in the site table these differ
// only for ask site 1.
TEST_F(CategoryFormTest, CaptionsComeFromTheSiteTable) {
  Open(12, false, false);  // 问吧说吧: switch 1 reads otherwise than its page
  EXPECT_EQ(Form()->Switch(1)->text(), QString::fromUtf8("百度知道"));
  EXPECT_EQ(Form()->Pages()->tabText(0), QString::fromUtf8("百度问吧"));
  EXPECT_EQ(Form()->Switch(2)->text(), QString::fromUtf8("百度贴吧"));
  EXPECT_EQ(Form()->Pages()->tabText(1), QString::fromUtf8("百度贴吧"));
}

// A stored "0" unchecks site 3 and hides its tab, and an ordinary search skips it.
TEST_F(CategoryFormTest, StoredZeroHidesTheSiteAndKeepsItOutOfASearchButNotOfASearchOfAll) {
  Store(kMp3, 3, "0");
  Open(1, false, true);
  EXPECT_FALSE(Form()->Switch(3)->isChecked());
  EXPECT_FALSE(Form()->SiteTabVisible(3));
  EXPECT_EQ(NavigatedSites(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(Site(3)->Silent());
  // The show step stores nothing new for the site it found off.
  EXPECT_EQ(settings.ReadSetting("3", kMp3), "0");

  // Opened for all sites, the form navigates site 3 too, but keeps its tab hidden until a document
  // loads, and its switch stays unchecked.
  Open(1, true, true);
  EXPECT_EQ(NavigatedSites(), Range(1, 9));
  EXPECT_FALSE(Form()->SiteTabVisible(3));
  Site(3)->LoadDocument(DocumentAt("http://x/"));
  EXPECT_TRUE(Form()->SiteTabVisible(3));
  EXPECT_FALSE(Form()->Switch(3)->isChecked());
  // In a form opened for all sites, page turning includes site 3 although its stored value is
  // still "0".
  ClickLabel("Label2");
  EXPECT_EQ(TurnedSites(Gbk("下一页")), Range(1, 9));
}

// Only the exact value "0" switches a site off: "00", a blank and "yes" count as on, as does site
// 3 with nothing stored.
TEST_F(CategoryFormTest, OnlyExactlyZeroSwitchesASiteOff) {
  Store(kMp3, 1, "00");
  Store(kMp3, 2, " ");
  Store(kMp3, 4, "yes");
  Store(kMp3, 5, "0");
  Open(1, false, true);
  for (int n : {1, 2, 3, 4}) EXPECT_TRUE(Form()->Switch(n)->isChecked()) << n;
  EXPECT_FALSE(Form()->Switch(5)->isChecked());
  EXPECT_EQ(NavigatedSites(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
}

TEST_F(CategoryFormTest, SwitchClicksAreStoredUnderTheFormsKeyWhateverItsSpelling) {
  struct Case {
    int page;
    const char* otherSpelling;
  };
  // The software form writes "soft" and reads "Soft", the trade form the other
  // way round: one key each.
  for (const Case& c : {Case{9, "\\SOFTWARE\\Tolm\\soft"}, Case{11, "\\SOFTWARE\\Tolm\\buy"}}) {
    SCOPED_TRACE(c.otherSpelling);
    // A value written under the other spelling reaches the form, so both spellings address one
    // stored value.
    settings.WriteSetting("2", "0", c.otherSpelling);
    Open(c.page, false, false);
    EXPECT_FALSE(Form()->Switch(2)->isChecked());
    EXPECT_FALSE(Form()->SiteTabVisible(2));

    Form()->Switch(2)->click();
    EXPECT_EQ(settings.ReadSetting("2", c.otherSpelling), "1");
    EXPECT_TRUE(Form()->SiteTabVisible(2));
    Form()->Switch(4)->click();
    // The value written by the click reads back under the form's own key spelling as well.
    EXPECT_EQ(settings.ReadSetting("4", Form()->Facts().switchKey), "0");
    EXPECT_FALSE(Form()->SiteTabVisible(4));
    // A switch changes nothing loaded or blank.
    EXPECT_EQ(NavigatedSites(), std::vector<int>{});

    // Reopening reads the stored values back: switch 2 on, switch 4 off.
    Open(c.page, false, false);
    EXPECT_TRUE(Form()->Switch(2)->isChecked());
    EXPECT_FALSE(Form()->Switch(4)->isChecked());
  }
}

// The mp3 form prefers site 2. With 2 off the page falls to 1; with 1 and 2 off there is no lower
// visible page, so it moves up to 3; with 1, 2 and 3 off it reaches 4.
TEST_F(CategoryFormTest, FirstSitePageFallsBackToTheNearestLowerElseHigherVisiblePage) {
  struct Case {
    std::vector<int> off;
    int shown;  // site page shown, 1-based
  };
  const Case cases[] = {
      {{}, 2}, {{2}, 1}, {{1, 2}, 3}, {{1, 2, 3}, 4}, {{1}, 2}, {{2, 3}, 1},
  };
  for (const Case& c : cases) {
    // Every switch is reset to on first, because values stored for the previous row persist.
    for (int n = 1; n <= 9; ++n) Store(kMp3, n, "1");
    for (int n : c.off) Store(kMp3, n, "0");
    Open(1, false, false);
    EXPECT_EQ(Form()->Pages()->currentIndex() + 1, c.shown) << ::testing::PrintToString(c.off);
  }
  // Switching off the shown page's site at run time moves the same way.
  for (int n = 1; n <= 9; ++n) Store(kMp3, n, "1");
  Open(1, false, false);
  Form()->Switch(2)->click();
  // Site 2 was shown; switching it off moves to site 1, the nearest lower visible page.
  EXPECT_EQ(Form()->Pages()->currentIndex(), 0);
}

// With every picture switch off, no tab shows and nothing is navigated. A search of all sites
// navigates all eight, but a tab appears only when its own page loads, and VisibleTabs lists them
// in site order whatever the load order.
TEST_F(CategoryFormTest, EverySwitchOffSearchesNothingAndASearchOfAllShowsTabsAsPagesComplete) {
  for (int n = 1; n <= 8; ++n) Store("\\SOFTWARE\\Tolm\\PIC", n, "0");
  Open(3, false, true);
  EXPECT_EQ(VisibleTabs(), std::vector<int>{});
  EXPECT_EQ(NavigatedSites(), std::vector<int>{});

  Open(3, true, true);
  EXPECT_EQ(NavigatedSites(), Range(1, 8));
  Site(5)->LoadDocument(DocumentAt("http://x/"));
  EXPECT_EQ(VisibleTabs(), std::vector<int>{5});
  Site(2)->LoadDocument(DocumentAt("http://x/"));
  EXPECT_EQ(VisibleTabs(), (std::vector<int>{2, 5}));
}

// Opened without a search, as by selecting its page: nothing is navigated, and the page-turn
// labels click nothing even though every browser holds a document with the next-page text.
TEST_F(CategoryFormTest, AFormOpenedByItsPageShowsBlankBrowsersAndDoesNotTurnPages) {
  Open(2, false, false);
  EXPECT_EQ(NavigatedSites(), std::vector<int>{});
  for (int n = 1; n <= 6; ++n) Site(n)->SetDocument(DocumentAt("http://x/"), {Gbk("下一页")});
  ClickLabel("Label19");
  ClickLabel("Label20");
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(Site(n)->ClickTexts().empty()) << n;
}

// Page turning consults the store at each click, so switch 2's stored "0" drops site 2 from the
// following previous-page turn.
TEST_F(CategoryFormTest, PageTurningReadsTheStoreAtEveryClickAndUsesEachSitesLinkText) {
  Open(2, false, true);  // 歌词: six sites
  ClickLabel("Label19");
  EXPECT_EQ(TurnedSites(Gbk("下一页")), Range(1, 6));
  Form()->Switch(2)->click();  // stores "0"
  ClickLabel("Label20");
  EXPECT_EQ(TurnedSites(Gbk("上一页")), (std::vector<int>{1, 3, 4, 5, 6}));

  // A switch value changed behind the form counts at the next click.
  settings.WriteSetting("3", "0", "\\SOFTWARE\\Tolm\\SONG");
  // The value written straight into the store for site 3 adds to site 2's stored "0", leaving
  // sites 1, 4, 5 and 6.
  Open(2, false, true);
  ClickLabel("Label19");
  EXPECT_EQ(TurnedSites(Gbk("下一页")), (std::vector<int>{1, 4, 5, 6}));

  Open(4, false, true);  // 视频: site 9 turns by ">>" and "<<"
  ClickLabel("Label19");
  EXPECT_EQ(TurnedSites(Gbk("下一页")), Range(1, 8));
  EXPECT_EQ(TurnedSites(">>"), std::vector<int>{9});
  ClickLabel("Label20");
  EXPECT_EQ(TurnedSites("<<"), std::vector<int>{9});

  Open(12, false, true);  // 问吧说吧: eleven sites, site 8 by "[下一页"
  ClickLabel("Label2");
  std::vector<int> usual = Range(1, 11);
  // Index 7 is site 8, which turns by its own bracketed text instead of the usual one.
  usual.erase(usual.begin() + 7);
  EXPECT_EQ(TurnedSites(Gbk("下一页")), usual);
  EXPECT_EQ(TurnedSites(Gbk("[下一页")), std::vector<int>{8});
  ClickLabel("Label1");
  EXPECT_EQ(TurnedSites(Gbk("[上一页")), std::vector<int>{8});
}

TEST_F(CategoryFormTest, FormsWithoutPageTurningHaveNoLabels) {
  for (int page : {6, 7, 10}) {
    Open(page, false, true);
    EXPECT_EQ(Form()->findChild<QLabel*>("Label1"), nullptr) << page;
    EXPECT_EQ(Form()->findChild<QLabel*>("Label19"), nullptr) << page;
  }
  Open(1, false, false);
  EXPECT_EQ(Form()->findChild<QLabel*>("Label1")->text(), QString::fromUtf8("上页"));
  EXPECT_EQ(Form()->findChild<QLabel*>("Label2")->text(), QString::fromUtf8("下页"));
}

TEST_F(CategoryFormTest, StatusTextGoesToThePanelOfTheBrowsersTagExceptInFilmAndMisc) {
  Open(1, false, true);
  Site(2)->FireStatusText("loading 2");
  Site(7)->FireStatusText("loading 7");
  // Each status text is paired with the firing browser's site number as its panel, 2 and 7 here,
  // in firing order.
  EXPECT_EQ(status, (std::vector<std::pair<int, std::string>>{{2, "loading 2"}, {7, "loading 7"}}));
  status.clear();
  // The film form (page 5) and the misc form (page 10) pass no status text on.
  for (int page : {5, 10}) {
    Open(page, false, true);
    Site(1)->FireStatusText("quiet");
  }
  EXPECT_TRUE(status.empty());
}

TEST_F(CategoryFormTest, SelectingACategoryPageReplacesTheFormEveryTime) {
  lower.setCurrentIndex(3);
  QPointer<CategoryForm> first = Form();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->objectName(), "TFPic");
  // Selecting a category page builds a form that neither searches on show nor covers all sites.
  EXPECT_FALSE(first->SearchOnShow());
  EXPECT_FALSE(first->AllSites());
  EXPECT_EQ(NavigatedSites(), std::vector<int>{});

  // A search replaces it with a form that searches; going to page 0 keeps that.
  pages->OpenCategoryForm(3, true, true);
  QPointer<CategoryForm> searched = Form();
  EXPECT_NE(searched, first);
  EXPECT_TRUE(searched->AllSites());
  EXPECT_TRUE(searched->SearchOnShow());
  // A replaced form lives until posted deferred-delete events run, so the first form is gone only
  // after this call.
  DeleteClosedForms();
  EXPECT_FALSE(first);
  // Page 0 hosts no category form, so selecting it leaves the searched form current.
  lower.setCurrentIndex(0);
  DeleteClosedForms();
  EXPECT_EQ(Form(), searched);

  // Selecting another category page, or the same one again, replaces it.
  lower.setCurrentIndex(5);
  DeleteClosedForms();
  EXPECT_FALSE(searched);
  EXPECT_EQ(Form()->objectName(), "TFFilm");
  QPointer<CategoryForm> film = Form();
  lower.setCurrentIndex(0);
  // Leaving for page 0 and returning to page 5 builds a new film form instead of keeping the old
  // one.
  lower.setCurrentIndex(5);
  DeleteClosedForms();
  EXPECT_FALSE(film);
  EXPECT_EQ(Form()->objectName(), "TFFilm");
  // pageButtonsShown counts calls of the host's callback: none for pages 3, 0 and 5, one on
  // selecting page 1.
  EXPECT_EQ(pageButtonsShown, 0);
  lower.setCurrentIndex(1);
  EXPECT_EQ(pageButtonsShown, 1);
  EXPECT_EQ(lower.widget(1)->findChildren<CategoryForm*>().size(), 1);
}

TEST_F(CategoryFormTest, AFormClosedFromItsOwnHandlerLivesUntilTheHandlerReturns) {
  Open(1, false, true);
  QPointer<CategoryForm> old = Form();
  bool aliveInHandler = false;
  // The page turn of site 1 opens another form, as a click on a page tab would.
  Site(1)->SetDocument(DocumentAt("http://x/"), {Gbk("下一页")});
  // The page-turn click of site 1 opens another form, replacing the current one while its own
  // click is still running.
  Site(1)->onElementClicked = [&](FakeBrowser&, std::size_t) {
    pages->OpenCategoryForm(2, false, false);
    // The replaced form must still exist here, inside the handler it started.
    aliveInHandler = !old.isNull();
  };
  ClickLabel("Label2");
  EXPECT_TRUE(aliveInHandler);
  EXPECT_TRUE(old);  // the click handler has returned, but no event has run yet
  DeleteClosedForms();
  EXPECT_FALSE(old);
  EXPECT_EQ(Form()->objectName(), "TFSong");
}

}  // namespace
}  // namespace sarvex::test
