// The fake browser the window tests stand on must follow the same click rule as
// the engine browser and fill its page like it.
#include <gtest/gtest.h>

#include <QLayout>
#include <memory>

#include "common/codepage.h"
#include "tests/support/fake_browser.h"

namespace sarvex::test {
namespace {

struct ClickCase {
  const char* text;
  std::vector<std::size_t> clicked;
};

class FakeBrowserClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(FakeBrowserClickTest, ClicksEveryElementWhoseTextBeginsWithTheText) {
  FakeBrowser browser;
  // Seven elements, indices 0 to 6: "上一页" begins elements 0 and 1, "下一页" begins 3 and 4 but not 5,
  // which starts with ">", and "1" begins only element 2.
  browser.SetDocument(PageSnapshot{}, {Gbk("上一页 1 2 3 下一页"), Gbk("上一页"), "1",
                                       Gbk("下一页"), Gbk("下一页>"), Gbk("> 下一页"), ""});
  browser.ClickElementsByText(Gbk(GetParam().text));
  EXPECT_EQ(browser.ClickedElements(), GetParam().clicked);
  // The text is recorded once per call, whether or not anything matched.
  EXPECT_EQ(browser.ClickTexts(), std::vector<std::string>{Gbk(GetParam().text)});
}

INSTANTIATE_TEST_SUITE_P(Texts, FakeBrowserClickTest,
                         ::testing::Values(ClickCase{"上一页", {0, 1}}, ClickCase{"下一页", {3, 4}},
                                           ClickCase{"<上一页", {}}, ClickCase{"1", {2}}));

TEST(FakeBrowserTest, ClickWithoutDocumentIsRecordedButClicksNothing) {
  FakeBrowser browser;
  browser.ClickElementsByText(Gbk("下一页"));
  EXPECT_EQ(browser.ClickTexts().size(), 1u);
  EXPECT_TRUE(browser.ClickedElements().empty());
}

TEST(FakeBrowserTest, ElementsGoneAfterAClickAreSkipped) {
  FakeBrowser browser;
  browser.SetDocument(PageSnapshot{}, {"a", "ab", "abc"});
  // The first click swaps in a one-element document, so "ab" and "abc" are no longer there to be
  // clicked.
  browser.onElementClicked = [](FakeBrowser& b, std::size_t) {
    b.SetDocument(PageSnapshot{}, {"x"});
  };
  browser.ClickElementsByText("a");
  EXPECT_EQ(browser.ClickedElements(), std::vector<std::size_t>{0});
}

TEST(FakeBrowserTest, RecordsNavigationsAndRaisesEvents) {
  FakeBrowser browser;
  int completes = 0;
  std::string completedAddress;
  browser.onDocumentComplete = [&](Browser&, const PageSnapshot& doc) {
    ++completes;
    completedAddress = doc.address;
  };
  // Navigate calls this handler, and LoadDocument is what raises onDocumentComplete, which is why
  // one navigation gives one completion.
  browser.onNavigate = [](FakeBrowser& b, const std::string& address) {
    PageSnapshot page;
    page.address = address;
    b.LoadDocument(page);
  };
  // With no document loaded, firing completion reaches no handler.
  browser.FireDocumentComplete();  // nothing loaded yet
  EXPECT_EQ(completes, 0);
  browser.Navigate(Gbk("http://127.0.0.1/s?wd=中文"));
  EXPECT_EQ(browser.Navigations(), std::vector<std::string>{Gbk("http://127.0.0.1/s?wd=中文")});
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(completedAddress, Gbk("http://127.0.0.1/s?wd=中文"));
  ASSERT_TRUE(browser.Document());
  EXPECT_EQ(browser.Document()->address, completedAddress);
}

TEST(FakeBrowserFactoryTest, BrowsersFillTheirPagesAndAreFoundByPage) {
  FakeBrowserFactory factory;
  auto first = std::make_unique<QWidget>();
  first->setObjectName("t1");
  auto second = std::make_unique<QWidget>();
  second->setObjectName("t2");
  Browser* a = factory.Create(first.get());
  Browser* b = factory.Create(second.get());
  ASSERT_EQ(factory.Count(), 2u);
  EXPECT_EQ(factory.At(0), a);
  EXPECT_EQ(factory.ForPage("t2"), b);
  EXPECT_EQ(factory.ForPage(first.get()), a);
  ASSERT_NE(first->layout(), nullptr);
  // Create puts the browser into its page's layout as the first item.
  EXPECT_EQ(first->layout()->indexOf(factory.At(0)), 0);
  second.reset();
  // Once its page is destroyed, a browser is no longer found by index or by page name.
  EXPECT_EQ(factory.At(1), nullptr);
  EXPECT_EQ(factory.ForPage("t2"), nullptr);
}

}  // namespace
}  // namespace sarvex::test
