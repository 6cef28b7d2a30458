// A category page with the real browser engine against the fixture server: the
// addresses its sites are sent to, their tabs showing as pages arrive, and page
// turning by the pages' own links.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <memory>

#include "browser/ui/webengine_browser_factory.h"
#include "categories/ui/category_pages.h"
#include "common/codepage.h"
#include "tests/support/end_to_end_window.h"
#include "tests/support/fixture_server.h"

namespace sarvex::test {
namespace {

constexpr int kSoftPage = 9;  // "软件": thirteen sites, one in escaped GBK, two with text after

class CategoryEndToEndTest : public EndToEndWindowTest {
 protected:
  void SetUp() override {
    EndToEndWindowTest::SetUp();
    window_ = std::make_unique<MainWindow>(Setup(false));
    window_->Categories().SetSiteHost(server_->Host().toStdString());
    window_->show();
  }
  CategoryForm* Form() const { return window_->Categories().CurrentCategoryForm(); }
};

TEST_F(CategoryEndToEndTest, SearchSendsEverySiteToItsAddressAndTurnsTheirPages) {
  window_->LowerPages()->setCurrentIndex(kSoftPage);
  window_->findChild<QComboBox*>("theKey")->setEditText(QString::fromUtf8("中文"));
  window_->findChild<QPushButton*>("suiButton1")->click();
  ASSERT_NE(Form(), nullptr);
  ASSERT_EQ(Form()->objectName(), "TFSoft");

  // The browser sends the typed keyword in UTF-8; the escaped-GBK site gets the
  // GBK bytes it asked for.
  const std::string utf8 = "%E4%B8%AD%E6%96%87";
  std::vector<std::string> expected = {
      "/search.asp?Keyword=" + utf8,
      "/search.php?ss_name=" + utf8,
      "/soft8.php?page=1&word=" + utf8,
      "/search?search=" + utf8,
      "/softwaresearch/s?tn=software&wd=" + utf8,
      "/search.php?keyword=" + utf8,
      "/search.php?cmd=search&so=" + utf8,
      "/down2.asp?cName=" + utf8,
      "/search.jsp?keyword=" + utf8,
      "/search-%D6%D0%CE%C4----1.html",
      "/download/d_search.php?f_name=" + utf8,
      "/search.asp?keyword=" + utf8 + "&sType=ResName&action=s&imageField.x=14&imageField.y=8",
      "/Search.Asp?keyword=" + utf8,
  };
  ASSERT_TRUE(WaitUntil([] { return server_->Requests().size() >= 13; }, 60000))
      << ::testing::PrintToString(Targets());
  std::vector<std::string> targets = Targets();
  std::sort(targets.begin(), targets.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);

  // Every site's page arrives; a site switched off after the search keeps its
  // page but is left out of page turning.
  ASSERT_TRUE(WaitUntil(
      [this] {
        for (int n = 1; n <= 13; ++n) {
          if (!Form()->SiteBrowser(n)->Document()) return false;
        }
        return true;
      },
      60000));
  Form()->Switch(5)->click();
  server_->ClearRequests();
  QTest::mouseClick(Form()->findChild<QLabel*>("Label19"), Qt::LeftButton);  // "下页"
  ASSERT_TRUE(WaitUntil(
      [] {
        std::size_t turned = 0;
        for (const std::string& t : Targets()) turned += t.find("pn=2") != std::string::npos;
        return turned >= 12;
      },
      60000))
      << ::testing::PrintToString(Targets());
  for (const std::string& t : Targets()) {
    EXPECT_EQ(t.find("/softwaresearch/"), std::string::npos) << t;
  }
}

}  // namespace
}  // namespace sarvex::test
