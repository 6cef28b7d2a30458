// Searching from the keyword box: addresses, history, suggestions, page buttons,
// status panels and category pages, on fake browsers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/ui/status_panel_bar.h"
#include "search/search_dispatch.h"
#include "search/ui/top_panel.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/timer_wait.h"

namespace sarvex::test {
namespace {

// Wraps MainWindowHarness, whose fake browsers record navigations instead of loading pages; Open
// can seed KeyWord.txt with history before the window opens.
class SearchTest : public ::testing::Test {
 protected:
  void Open(const std::vector<std::string>& history = {}) {
    if (!history.empty()) {
      // The data folder may not exist yet, so it is made before the history file is written.
      std::filesystem::create_directories(h.Paths().dataFolder);
      ASSERT_TRUE(WriteLineFile(h.DataFile("KeyWord.txt"), history));
    }
    h.Open();
  }
  void Type(const QString& text) {
    auto* key = h.Find<QComboBox>("theKey");
    // Cleared first, so each call replaces the text rather than adding to it.
    key->lineEdit()->clear();
    // Key events carry Latin-1 keys only; other text arrives as an input method would put it.
    bool latin1 = true;
    // Code units below 0x80 go in as key clicks; if any unit is 0x80 or above, the whole text is
    // inserted at once.
    for (QChar c : text) latin1 = latin1 && c.unicode() < 0x80;
    if (latin1) {
      QTest::keyClicks(key->lineEdit(), text);
    } else {
      key->lineEdit()->insert(text);
    }
  }
  void Click(const char* name) { h.Find<QPushButton>(name)->click(); }
  // Engines 1 to 11 whose fake browser has recorded at least one navigation.
  std::vector<int> NavigatedEngines() const {
    std::vector<int> engines;
    for (int n = 1; n <= 11; ++n) {
      if (!h.Engine(n)->Navigations().empty()) engines.push_back(n);
    }
    return engines;
  }
  std::vector<std::string> History() const { return h.window->Top().History(); }
  QStringList Suggestions() const {
    QStringList items;
    auto* list = h.Find<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  bool Visible(const char* name) const { return h.Find<QWidget>(name)->isVisible(); }

  MainWindowHarness h;
};

// With the default switches only engines 1 to 3 are asked, each at its harness host, with the
// blank and ampersand kept as typed.
TEST_F(SearchTest, SearchNavigatesTheSwitchedOnEnginesToTheirAddresses) {
  Open();
  Type("a b&c");
  Click("suiButton1");
  EXPECT_EQ(NavigatedEngines(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h.Engine(1)->Navigations(), std::vector<std::string>{"http://e1.test/s?p=a b&c"});
  EXPECT_EQ(h.Engine(2)->Navigations(), std::vector<std::string>{"http://e2.test/s?wd=a b&c"});
  EXPECT_EQ(h.Engine(3)->Navigations(),
            std::vector<std::string>{
                "http://e3.test/search?q=a b&c&hl=zh-CN&meta=lr%3Dlang_zh-CN%7Clang_zh-TW"});
  // SearchAll() stays false after the switched-engine button.
  EXPECT_FALSE(h.window->SearchAll());
}

TEST_F(SearchTest, SearchAllNavigatesEveryEngineAndHiddenPagesShowAsTheyLoad) {
  Open();
  // switch 2 alone on; page 5 hidden by switching 5 on and off
  for (const char* name : {"s1", "s3", "s5", "s5"}) h.Find<QCheckBox>(name)->click();
  EXPECT_FALSE(h.EngineTabVisible(5));
  Type(QString::fromUtf8("有限公司"));
  Click("suiButton2");
  EXPECT_EQ(NavigatedEngines(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Engine 2 receives the keyword as GBK bytes, engine 11 as escaped UTF-8.
  EXPECT_EQ(h.Engine(2)->Navigations()[0], "http://e2.test/s?wd=" + Gbk("有限公司"));
  EXPECT_EQ(h.Engine(11)->Navigations()[0],
            "http://e11.test/so?q=%E6%9C%89%E9%99%90%E5%85%AC%E5%8F%B8");
  EXPECT_TRUE(h.window->SearchAll());
  EXPECT_FALSE(h.EngineTabVisible(5));  // a search never changes page visibility
  // The hidden page becomes visible only once its own browser loads a document.
  h.Engine(5)->LoadDocument(DocumentAt("http://e5.test/p", "<body></body>"));
  EXPECT_TRUE(h.EngineTabVisible(5));
}

TEST_F(SearchTest, EnterInTheKeywordBoxSearches) {
  Open();
  Type("enter");
  // Return in the keyword box searches as the first button does and records the keyword.
  QTest::keyClick(h.Find<QComboBox>("theKey")->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(NavigatedEngines(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(History(), std::vector<std::string>{"enter"});
}

// An empty keyword shows the message once and leaves the engines, the history and the page buttons
// as they were.
TEST_F(SearchTest, EmptyKeywordShowsTheMessageAndChangesNothingElse) {
  Open({"old"});
  Click("suiButton2");
  EXPECT_EQ(h.messages.informed, std::vector<std::string>{Gbk("关键字不能为空")});
  EXPECT_TRUE(NavigatedEngines().empty());
  EXPECT_EQ(History(), std::vector<std::string>{"old"});
  EXPECT_FALSE(Visible("ne"));
  EXPECT_TRUE(h.window->SearchAll());  // set before the keyword is looked at
}

// Characters GBK cannot hold go out and into the history as "?", and the status
// bar says so; a keyword GBK holds says nothing.
TEST_F(SearchTest, AKeywordWithCharactersOutsideGbkIsReportedInTheStatusBar) {
  Open();
  // The two Hangul characters and the emoji have no GBK form, so each becomes one "?", and the
  // panel message counts three.
  Type(QString::fromUtf8("中文한국😀"));
  Click("suiButton1");
  EXPECT_EQ(h.Engine(2)->Navigations(),
            std::vector<std::string>{"http://e2.test/s?wd=" + Gbk("中文") + "???"});
  EXPECT_EQ(History(), std::vector<std::string>{Gbk("中文") + "???"});
  EXPECT_EQ(h.window->Status().PanelText(0), KeywordOutsideGbkMessage(3));
  EXPECT_TRUE(h.messages.informed.empty());

  // The panel is cleared by hand so the next search shows whether it writes; a "?" the user typed
  // does not count as lost.
  h.window->Status().SetPanelText(0, "");
  Type(QString::fromUtf8("中文?"));
  Click("suiButton1");
  EXPECT_EQ(h.window->Status().PanelText(0), "");
}

TEST_F(SearchTest, HistoryIgnoresCaseAndKeepsThirtyEntries) {
  std::vector<std::string> thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back("k" + std::to_string(i));
  // Index 5 is "abc", so a keyword differing only in case already has an entry.
  thirty[5] = "abc";
  Open(thirty);
  // "Abc" matches "abc" ignoring case, so the history stays exactly as it was: no entry added,
  // moved or recased.
  Type("Abc");
  Click("suiButton1");
  EXPECT_EQ(History(), thirty);
  // The trailing blank makes "abc " a new entry: it goes to the front and the list is cut back to
  // thirty, so "k29" drops off and "k28" is last.
  Type("abc ");
  Click("suiButton1");
  ASSERT_EQ(History().size(), 30u);
  EXPECT_EQ(History().front(), "abc ");
  EXPECT_EQ(History().back(), "k28");
  auto* key = h.Find<QComboBox>("theKey");
  // The box's drop-down mirrors the history, thirty items with the new keyword first.
  EXPECT_EQ(key->count(), 30);
  EXPECT_EQ(key->itemText(0), "abc ");
  EXPECT_EQ(key->currentText(), "abc ");  // the box keeps what was typed
}

// With every switch off a search asks no engine, yet still records the keyword and shows both page
// buttons.
TEST_F(SearchTest, SearchWithEverySwitchOffStillRecordsAndShowsThePageButtons) {
  Open();
  for (const char* name : {"s1", "s2", "s3"}) h.Find<QCheckBox>(name)->click();
  Type("none");
  Click("suiButton1");
  EXPECT_TRUE(NavigatedEngines().empty());
  EXPECT_EQ(History(), std::vector<std::string>{"none"});
  EXPECT_TRUE(Visible("up"));
  EXPECT_TRUE(Visible("ne"));
}

// With a category page current, a search opens the category form for that page, with all sites and
// searching on show, instead of asking engines; the keyword is still recorded.
TEST_F(SearchTest, WithACategoryPageShowingTheCategoryFormSearches) {
  Open();
  std::vector<std::tuple<int, bool, bool>> opened;
  h.window->SetCategoryFormOpener([&](int page, bool allSites, bool searchOnShow) {
    opened.emplace_back(page, allSites, searchOnShow);
  });
  h.Find<QTabWidget>("suiPageControl2")->setCurrentIndex(3);  // "图片"
  Type("pic");
  Click("suiButton2");
  EXPECT_EQ(opened, (std::vector<std::tuple<int, bool, bool>>{{3, true, true}}));
  EXPECT_TRUE(NavigatedEngines().empty());
  EXPECT_EQ(History(), std::vector<std::string>{"pic"});
  EXPECT_FALSE(Visible("ne"));
}

// The page buttons show on lower page 0, hide on pages 2 and 4, and show again when the upper
// pages hold the category form "st".
TEST_F(SearchTest, PageButtonsFollowTheLowerPageAndTheContentPage) {
  Open();
  EXPECT_FALSE(Visible("up"));
  auto* lower = h.Find<QTabWidget>("suiPageControl2");
  lower->setCurrentIndex(2);
  EXPECT_FALSE(Visible("ne"));
  lower->setCurrentIndex(0);
  EXPECT_TRUE(Visible("up"));
  EXPECT_TRUE(Visible("ne"));
  lower->setCurrentIndex(4);  // "mp3歌曲" (page 1) would show them
  EXPECT_FALSE(Visible("up"));
  // The category form now in the pages has a "suiPageControl1" of its own.
  h.window->UpperPages()->setCurrentWidget(h.Find<QWidget>("st"));
  EXPECT_TRUE(Visible("up"));
  EXPECT_TRUE(Visible("ne"));
}

// Each browser's status text goes to the panel of its tag: engines 3 and 11 to panels 3 and 11,
// the "suiTabSheet1" browser to panel 1, and panel 14 stays empty.
TEST_F(SearchTest, StatusTextGoesToThePanelOfTheBrowsersTag) {
  Open();
  h.Engine(3)->FireStatusText(Gbk("正在打开网页"));
  h.Engine(11)->FireStatusText("done 11");
  h.browsers.ForPage("suiTabSheet1")->FireStatusText("deep");
  StatusPanelBar& status = h.window->Status();
  EXPECT_EQ(status.PanelText(3), Gbk("正在打开网页"));
  EXPECT_EQ(status.PanelText(11), "done 11");
  EXPECT_EQ(status.PanelText(1), "deep");
  EXPECT_EQ(status.PanelText(14), "");
}

// Suggestions are the history entries holding the typed text anywhere, in history order, so "b" is
// left out; the list, the clear button and the hide timer all come on.
TEST_F(SearchTest, TypingShowsMatchingHistoryEntries) {
  Open({"xaby", "ab", "b"});
  Type("ab");
  EXPECT_EQ(Suggestions(), (QStringList{"xaby", "ab"}));
  EXPECT_TRUE(Visible("ListBox1"));
  EXPECT_TRUE(Visible("suiButton3"));
  EXPECT_TRUE(h.Find<QTimer>("Timer1")->isActive());
  auto* list = h.Find<QListWidget>("ListBox1");
  auto* key = h.Find<QWidget>("theKey");
  // The list's top edge lies exactly at the keyword box's bottom edge, in screen coordinates.
  EXPECT_EQ(list->mapToGlobal(QPoint(0, 0)).y(), key->mapToGlobal(QPoint(0, key->height())).y());
  Type("zz");
  EXPECT_TRUE(Suggestions().isEmpty());
}

// With nothing chosen, a double-click near the bottom of the list's viewport, below the items,
// leaves the box and the list as they were.
TEST_F(SearchTest, DoubleClickTakesTheEntryWithoutSearching) {
  Open({"xaby", "ab"});
  Type("ab");
  auto* list = h.Find<QListWidget>("ListBox1");
  // Nothing chosen yet: a double-click in the empty part changes nothing.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     QPoint(5, list->viewport()->height() - 3));
  EXPECT_EQ(h.Find<QComboBox>("theKey")->currentText(), "ab");
  EXPECT_TRUE(Visible("ListBox1"));
  const QPoint first = list->visualItemRect(list->item(0)).center();
  // A click chooses the first entry; the double-click then takes it into the box, hides the list
  // and its button, and starts no search.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(h.Find<QComboBox>("theKey")->currentText(), "xaby");
  EXPECT_FALSE(Visible("ListBox1"));
  EXPECT_FALSE(Visible("suiButton3"));
  EXPECT_TRUE(NavigatedEngines().empty());
}

TEST_F(SearchTest, SuggestionListHidesAfterTwoSecondsUnlessThePointerRestsOnIt) {
  Open({"abc"});
  auto* list = h.Find<QListWidget>("ListBox1");
  auto* timer = h.Find<QTimer>("Timer1");
  Type("a");
  ASSERT_TRUE(timer->isActive());
  // The timer hides the list and the clear button once its interval passes; the wait allows three
  // intervals.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Visible("ListBox1"); }, 3 * timer->interval()));
  EXPECT_FALSE(Visible("suiButton3"));
  EXPECT_FALSE(timer->isActive());

  Type("ab");  // a change shows the list and switches the timer on again
  ASSERT_TRUE(Visible("ListBox1"));
  // A move to where the pointer already is makes no event, so come from elsewhere.
  QTest::mouseMove(h.Find<QWidget>("theKey"), QPoint(5, 5));
  QTest::mouseMove(list->viewport(), QPoint(10, 5));
  // Resting the pointer on the list stops the timer, so the list is still shown after one more
  // interval.
  EXPECT_FALSE(timer->isActive());
  WaitPastInterval(*timer);
  EXPECT_TRUE(Visible("ListBox1"));
  EXPECT_TRUE(Visible("suiButton3"));
}

// A search hides the suggestion list and its clear button.
TEST_F(SearchTest, SearchHidesTheSuggestions) {
  Open({"abc"});
  Type("ab");
  ASSERT_TRUE(Visible("ListBox1"));
  Click("suiButton1");
  EXPECT_FALSE(Visible("ListBox1"));
  EXPECT_FALSE(Visible("suiButton3"));
}

// The clear button empties the history, the list and the box's items; closing the window then
// writes the history file with no bytes.
TEST_F(SearchTest, ClearButtonEmptiesTheHistoryAndTheNextCloseSavesItEmpty) {
  Open({"abc", "abd"});
  Type("ab");
  Click("suiButton3");
  EXPECT_TRUE(Suggestions().isEmpty());
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(h.Find<QComboBox>("theKey")->count(), 0);
  h.window->close();
  // Starts non-empty, so only a read that really returns the file's empty contents passes.
  std::string bytes = "x";
  ASSERT_TRUE(ReadWholeFile(h.DataFile("KeyWord.txt"), bytes));
  EXPECT_EQ(bytes, "");
}

TEST_F(SearchTest, FocusEnteringTheUpperPagesHidesTheSuggestions) {
  Open({"abc"});
  // Focus moves only in the active window, so the window is activated and waited for first.
  h.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  h.Find<QWidget>("theKey")->setFocus();
  Type("ab");
  ASSERT_TRUE(Visible("ListBox1"));
  h.Find<QWidget>("suiPageControl1")->setFocus();
  // The focus change takes effect only once the pending events are processed.
  QApplication::processEvents();
  EXPECT_FALSE(Visible("ListBox1"));
}

}  // namespace
}  // namespace sarvex::test
