// The category pages inside the main window: page selection, searches from the
// keyword box and the keyword automation, status texts and the page buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "categories/ui/category_pages.h"
#include "common/codepage.h"
#include "common/ui/status_panel_bar.h"
#include "keywords/ui/keyword_automation.h"
#include "search/ui/top_panel.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

// SetUp opens a fresh main window for each test. Every helper goes through the window's current
// category form, so the helpers can only be used after a category page is selected; before that,
// Form() returns null.
class CategoryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Open(); }
  CategoryForm* Form() const { return h.window->Categories().CurrentCategoryForm(); }
  // dynamic_cast returns null if the site browser is not a FakeBrowser, and the tests dereference
  // the result at once.
  FakeBrowser* Site(int n) const { return dynamic_cast<FakeBrowser*>(Form()->SiteBrowser(n)); }
  QTabWidget* Lower() const { return h.window->LowerPages(); }
  // Search types the keyword into the "theKey" combo box and clicks the named button. The tests
  // use "suiButton1" for a plain search and "suiButton2" for one whose form has AllSites set.
  void Search(const QString& keyword, const char* button) {
    h.Find<QComboBox>("theKey")->setEditText(keyword);
    h.Find<QPushButton>(button)->click();
  }
  // Replaced forms go away through deferred deletion. Sending the posted DeferredDelete events
  // here lets a QPointer to an old form turn null inside the test.
  static void DeleteClosedForms() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  MainWindowHarness h;
};

TEST_F(CategoryWindowTest, NoFormUntilACategoryPageIsSelectedThenABlankOne) {
  EXPECT_EQ(Form(), nullptr);
  // Lower page 8 builds a blank form named "TFNews" and puts it on the window's host page 8. None
  // of its eight sites navigates before a search.
  Lower()->setCurrentIndex(8);
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Form()->objectName(), "TFNews");
  EXPECT_EQ(Form()->parentWidget(), h.window->CategoryHostPage(8));
  EXPECT_FALSE(Form()->SearchOnShow());
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(Site(n)->Navigations().empty()) << n;
}

TEST_F(CategoryWindowTest, SearchOnACategoryPageReplacesItsFormByOneThatSearchesTheKeyword) {
  Lower()->setCurrentIndex(3);
  QPointer<CategoryForm> blank = Form();
  // Every site gets one address, built from its table entry and the keyword converted to GBK. None
  // of the window's eleven engines navigates, and the blank form is deleted once deferred deletes
  // run.
  Search(QString::fromUtf8("中文"), "suiButton1");
  EXPECT_NE(Form(), blank);
  EXPECT_TRUE(Form()->SearchOnShow());
  EXPECT_FALSE(Form()->AllSites());
  const auto& sites = CategorySiteTable("TFPic");
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(Site(n)->Navigations(),
              std::vector<std::string>{BuildSiteAddress(sites[n - 1], Gbk("中文"))});
  }
  for (int n = 1; n <= 11; ++n) EXPECT_TRUE(h.Engine(n)->Navigations().empty()) << n;
  DeleteClosedForms();
  EXPECT_FALSE(blank);

  Search("x", "suiButton2");
  EXPECT_TRUE(Form()->AllSites());
}

TEST_F(CategoryWindowTest, SearchOnPageZeroKeepsTheFormAndSelectingItsPageAgainReplacesIt) {
  Lower()->setCurrentIndex(9);
  Search("soft", "suiButton1");
  QPointer<CategoryForm> searched = Form();
  // Searching from page 0 keeps the form built for page 9, and that form's first site still holds
  // exactly one navigation. Selecting page 9 again replaces the form with a blank one that does
  // not search on show.
  Lower()->setCurrentIndex(0);
  Search("engines", "suiButton1");
  DeleteClosedForms();
  ASSERT_TRUE(searched);
  EXPECT_EQ(Form(), searched.data());
  EXPECT_EQ(Site(1)->Navigations().size(), 1u);
  Lower()->setCurrentIndex(9);
  DeleteClosedForms();
  EXPECT_FALSE(searched);
  EXPECT_FALSE(Form()->SearchOnShow());
}

// Selecting page 2 leaves the "ne" button hidden, and page 1 shows both "up" and "ne".
TEST_F(CategoryWindowTest, Mp3PageShowsThePageButtonsOtherCategoryPagesHideThem) {
  Lower()->setCurrentIndex(2);
  EXPECT_FALSE(h.Find<QWidget>("ne")->isVisible());
  Lower()->setCurrentIndex(1);
  EXPECT_TRUE(h.Find<QWidget>("up")->isVisible());
  EXPECT_TRUE(h.Find<QWidget>("ne")->isVisible());
}

TEST_F(CategoryWindowTest, StatusTextGoesToTheMainStatusBar) {
  Lower()->setCurrentIndex(6);
  // Status text fired by site 4's browser lands in panel 4 of the main status bar unchanged.
  Site(4)->FireStatusText(Gbk("完成"));
  EXPECT_EQ(h.window->Status().PanelText(4), Gbk("完成"));
}

TEST_F(CategoryWindowTest, LabelsTurnPagesThroughTheWindowsLinkClicking) {
  Lower()->setCurrentIndex(11);
  Search("buy", "suiButton1");
  // Site 3 gets a document holding the next-page and previous-page texts. Clicking Label2 is
  // expected to click element 0 in site 3, while site 1 records the next-page text among its click
  // texts.
  Site(3)->SetDocument(DocumentAt("http://x/"), {Gbk("下一页"), Gbk("上一页")});
  QTest::mouseClick(Form()->findChild<QLabel*>("Label2"), Qt::LeftButton);
  EXPECT_EQ(Site(3)->ClickedElements(), std::vector<std::size_t>{0});
  EXPECT_EQ(Site(1)->ClickTexts(), std::vector<std::string>{Gbk("下一页")});
}

TEST_F(CategoryWindowTest, KeywordAutomationSearchesOnTheCategoryPageShowing) {
  Lower()->setCurrentIndex(7);
  KeywordAutomation& keywords = h.window->Keywords();
  // The box holds two keywords, one per line. Ticking cbKeyWord puts the first keyword into the
  // top panel and searches the category page that is showing, without all-sites. Each
  // OnKeywordTimer call moves on to the next keyword, which is put first in the history and
  // searched.
  h.Find<QPlainTextEdit>("mKeyWord")->setPlainText("map one\nmap two\n");
  h.Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_EQ(h.window->Top().Keyword(), "map one");
  EXPECT_TRUE(Form()->SearchOnShow());
  EXPECT_FALSE(Form()->AllSites());
  EXPECT_EQ(Site(1)->Navigations().size(), 1u);
  keywords.OnKeywordTimer();
  EXPECT_EQ(h.window->Top().History().front(), "map two");
  EXPECT_NE(Site(1)->Navigations().front().find("map two"), std::string::npos);
  // The box is clicked a second time so the test ends with it unticked.
  h.Find<QCheckBox>("cbKeyWord")->click();
}

}  // namespace
}  // namespace sarvex::test
