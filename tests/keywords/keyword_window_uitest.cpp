// The keyword automation inside the main window: the word lists come from and go
// back to the keyword files, the first one is ticked after loading, and a word
// typed into a list reaches the engines.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "common/codepage.h"
#include "common/line_file.h"
#include "keywords/ui/keyword_automation.h"
#include "search/ui/top_panel.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

TEST(KeywordWindowTest, WordListsLoadFromTheirFilesAndTheFirstIsTicked) {
  MainWindowHarness h;
  std::filesystem::create_directories(h.Paths().dataFolder);
  ASSERT_TRUE(WriteLineFile(h.DataFile("KeyWord1.txt"), {Gbk("甲"), "b"}));
  ASSERT_TRUE(WriteLineFile(h.DataFile("KeyWord2.txt"), {"x", "y", "z"}));
  h.Open();
  KeywordAutomation& keywords = h.window->Keywords();
  EXPECT_EQ(keywords.FirstList(), (std::vector<WordEntry>{{Gbk("甲"), true}, {"b", true}}));
  EXPECT_EQ(keywords.SecondList(),
            (std::vector<WordEntry>{{"x", false}, {"y", false}, {"z", false}}));
  EXPECT_EQ(h.window->findChildren<QTimer*>("tKeyWork").size(), 1);

  h.Find<QPlainTextEdit>("mk2")->setPlainText("p\nq\n");
  h.window->close();
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLineFile(h.DataFile("KeyWord2.txt"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"p", "q"}));
  ASSERT_TRUE(ReadLineFile(h.DataFile("KeyWord1.txt"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{Gbk("甲"), "b"}));
}

// A word typed into the first list's text becomes its entry; ticked and
// generated into the keyword list, it is what the automation searches.
TEST(KeywordWindowTest, AWordTypedIntoTheFirstListIsSearchedByTheAutomation) {
  MainWindowHarness h;
  h.Open();
  h.Find<QPlainTextEdit>("mk1")->setPlainText(QString::fromUtf8("杭州"));
  h.Find<QListWidget>("cbK1")->item(0)->setCheckState(Qt::Checked);
  h.Find<QPlainTextEdit>("mKeyWord")->clear();
  h.Find<QPushButton>("suiButton13")->click();
  h.Find<QCheckBox>("cbKeyWord")->click();
  const std::string keyword = "pdca " + Gbk("杭州");
  EXPECT_EQ(h.window->Top().Keyword(), keyword);
  EXPECT_EQ(h.Engine(2)->Navigations(), std::vector<std::string>{"http://e2.test/s?wd=" + keyword});
  h.Find<QCheckBox>("cbKeyWord")->click();
}

TEST(KeywordWindowTest, WithoutFilesTheSampleListsStayAndTheFirstIsTicked) {
  MainWindowHarness h;
  h.Open();
  const auto first = h.window->Keywords().FirstList();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].ticked && first[1].ticked);
  EXPECT_EQ(h.window->Keywords().SecondList()[0].text, Gbk("软件"));
}

}  // namespace
}  // namespace sarvex::test
