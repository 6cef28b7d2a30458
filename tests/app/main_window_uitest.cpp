// The main window's build, create, show and close steps, on fake browsers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/settings_store.h"
#include "common/ui/qt_text.h"
#include "common/ui/status_panel_bar.h"
#include "common/version.h"
#include "desktop/icon_file.h"
#include "desktop/toolbar_button.h"
#include "search/ui/top_panel.h"
#include "tests/support/immutable_file.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

namespace fs = std::filesystem;

// Section path under which the window keeps its numbered switches; the tests read and write
// settings "1" to "12" under it.
const char* const kMain = "\\SOFTWARE\\Tolm\\Main";

// Reads the whole file and records a non-fatal failure naming the path if it cannot, so a missing
// file fails the test instead of aborting it; the bytes are returned as ReadWholeFile left them.
std::string FileBytes(const fs::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// Finds the page by object name anywhere below the tab widget and returns its tab's caption; an
// unknown name gives a null page, index -1 and so an empty caption, which fails the caller's
// comparison.
QString Caption(QTabWidget* pages, const char* pageName) {
  return pages->tabText(pages->indexOf(pages->findChild<QWidget*>(pageName)));
}

TEST(MainWindowTest, HasTheNamedControlsWithTheirCaptions) {
  MainWindowHarness h;
  MainWindow& w = h.Open();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Sarvex  https://sarvex.app Sarvex ") + kVersion +
                                 QString::fromUtf8(" 如果要提取信息 先要把设置里面的提取项打开"));
  EXPECT_EQ(w.size(), QSize(804, 566));
  EXPECT_FALSE(w.windowIcon().isNull());
  // Object name and expected caption of each push button; captions are compared after decoding the
  // UTF-8 literal.
  const std::vector<std::pair<const char*, const char*>> buttons{
      {"suiButton2", "全部搜索"}, {"suiButton1", "搜索"}, {"suiButton3", "清空"},
      {"up", "上一页"},           {"ne", "下一页"},       {"suiButton5", "自动按一页"}};
  for (const auto& [name, caption] : buttons) {
    auto* button = h.Find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
  }
  // These controls exist from the start but stay hidden until something shows them.
  for (const char* hidden : {"suiButton3", "up", "ne", "ListBox1"}) {
    EXPECT_FALSE(h.Find<QWidget>(hidden)->isVisible()) << hidden;
  }
  EXPECT_EQ(h.Find<QCheckBox>("cbAutoRun")->text(), QString::fromUtf8("开机后自动启动"));
  EXPECT_NE(h.Find<QComboBox>("theKey"), nullptr);
  EXPECT_EQ(h.Find<QWidget>("suiPanel1")->height(), 93);
  EXPECT_NE(h.Find<QWidget>("Panel1"), nullptr);
  EXPECT_NE(h.Find<QPlainTextEdit>("mk1"), nullptr);
  EXPECT_NE(h.Find<QPlainTextEdit>("mk2"), nullptr);
  EXPECT_EQ(h.Find<QListWidget>("ListBox1")->size(), QSize(125, 137));

  auto* upper = h.Find<QTabWidget>("suiPageControl1");
  // All fourteen upper pages in their tab order; the test checks every index, so adding or moving
  // a page means changing this list.
  const char* upperNames[] = {"st",
                              "t1",
                              "t2",
                              "t3",
                              "t4",
                              "t5",
                              "t6",
                              "t7",
                              "t8",
                              "t9",
                              "t10",
                              "t11",
                              "suiTabSheet10",
                              "suiTabSheet1"};
  ASSERT_EQ(upper->count(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(upper->widget(i)->objectName(), upperNames[i]);
  EXPECT_EQ(Caption(upper, "st"), QString::fromUtf8("提取的内容"));
  EXPECT_EQ(Caption(upper, "t2"), "baidu");
  EXPECT_EQ(Caption(upper, "t6"), QString::fromUtf8("必应"));
  EXPECT_EQ(Caption(upper, "suiTabSheet10"), QString::fromUtf8("设置"));
  EXPECT_EQ(Caption(upper, "suiTabSheet1"), "Kaldrin");
  // The page shown at start is t2, not the first tab.
  EXPECT_EQ(upper->currentWidget()->objectName(), "t2");

  auto* lower = h.Find<QTabWidget>("suiPageControl2");
  ASSERT_EQ(lower->count(), 14);
  EXPECT_EQ(lower->currentIndex(), 0);
  EXPECT_EQ(lower->tabPosition(), QTabWidget::South);
  EXPECT_EQ(lower->widget(0)->objectName(), "suiTabSheet14");
  // One caption per lower tab, compared index by index.
  const char* lowerCaptions[] = {"常用", "mp3歌曲", "歌词", "图片", "视频", "电影",     "词典翻译",
                                 "地图", "新闻",    "软件", "杂项", "商贸", "问吧说吧", "自定义"};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(lower->tabText(i), QString::fromUtf8(lowerCaptions[i])) << i;
  }
  EXPECT_EQ(lower->widget(13)->objectName(), "suiTabSheet27");

  // Switches s1 to s12 each carry a Tag property equal to their number and sit on the settings
  // page.
  for (int n = 1; n <= 12; ++n) {
    auto* box = h.Find<QCheckBox>(("s" + std::to_string(n)).c_str());
    ASSERT_NE(box, nullptr) << n;
    EXPECT_EQ(box->property("Tag").toInt(), n);
    EXPECT_TRUE(h.Find<QWidget>("suiTabSheet10")->isAncestorOf(box));
  }
  EXPECT_EQ(h.Find<QCheckBox>("s12")->text(), "Kaldrin");
}

// The fifteen panels share the bar's width, panels 0 to 5 twice as wide as the
// others, and grow with the window; a long text is elided in the middle and
// whole in the panel's tooltip.
TEST(MainWindowTest, StatusBarPanelsShareTheBarsWidthAndShowWholeTextsAsTooltips) {
  MainWindowHarness h;
  MainWindow& w = h.Open();
  auto* bar = h.Find<QStatusBar>("StatusBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 19);
  // Panels are found by object name StatusBar1Panel0 to StatusBar1Panel14.
  const auto panel = [&](int n) {
    return bar->findChild<QLabel*>(QString("StatusBar1Panel%1").arg(n));
  };
  // Checks that the panels lie edge to edge (each x is the sum of the widths before it), that they
  // fill their parent exactly, that panels 0 to 5 match panel 0 and the rest match panel 6 within
  // a pixel of rounding, and that a wide panel is twice a narrow one within two pixels.
  const auto check = [&] {
    int total = 0;
    for (int n = 0; n < 15; ++n) {
      ASSERT_NE(panel(n), nullptr) << n;
      EXPECT_EQ(panel(n)->x(), total) << n;
      total += panel(n)->width();
      EXPECT_NEAR(panel(n)->width(), panel(n <= 5 ? 0 : 6)->width(), 1) << n;
    }
    EXPECT_NEAR(panel(0)->width(), 2 * panel(6)->width(), 2);
    EXPECT_EQ(total, panel(0)->parentWidget()->width());
    EXPECT_GE(total, bar->width() - 20);  // the bar's own margins aside
  };
  check();
  w.resize(1800, w.height());
  QApplication::processEvents();
  check();
  // With about 1780 pixels shared among six double panels and nine single ones, that is 21 units
  // of about 85 pixels, so panel 0 is near 170.
  EXPECT_GT(panel(0)->width(), 150);

  // The panel takes GBK bytes; PanelText must give back exactly what was set even while the label
  // shows an elided form.
  const std::string text = Gbk("需要验证：请在此页完成验证，之后的结果页照常提取");
  w.Status().SetPanelText(3, text);
  w.resize(900, w.height());
  QApplication::processEvents();
  EXPECT_EQ(w.Status().PanelText(3), text);
  EXPECT_EQ(ToGbk(panel(3)->toolTip()), text);
  const QString shown = panel(3)->text();
  // U+2026 is the ellipsis; a kept start and end show that the cut falls in the middle.
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("需要"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("提取"))) << shown.toStdString();
  // The elided text must fit inside the label's contents rectangle, not only its outer width.
  EXPECT_LE(panel(3)->fontMetrics().horizontalAdvance(shown), panel(3)->contentsRect().width());
  // Wide enough, the whole text shows.
  w.resize(4000, w.height());
  QApplication::processEvents();
  EXPECT_EQ(ToGbk(panel(3)->text()), text);
}

// Without a kept place the window opens wide enough for every tab caption and
// status panel, within the screen, and never smaller than it always opened.
TEST(MainWindowTest, TheWindowOpensWhereEveryCaptionAndPanelCanBeRead) {
  // Three cases of WindowOpeningSize: a size that fits the screen is kept; on a 1024-wide screen
  // 1190 is cut to 1008; on an 800-wide screen the width never falls below 804.
  EXPECT_EQ(WindowOpeningSize(QSize(1190, 566), QSize(1920, 1040)), QSize(1190, 566));
  EXPECT_EQ(WindowOpeningSize(QSize(1190, 566), QSize(1024, 740)), QSize(1008, 566));
  EXPECT_EQ(WindowOpeningSize(QSize(1190, 566), QSize(800, 600)), QSize(804, 566));

  MainWindowHarness h;
  MainWindow& w = h.Open();
  auto* upper = h.Find<QTabWidget>("suiPageControl1");
  int panels = 0;
  // Needed width is the larger of the summed panel widths and the upper tab bar's preferred width,
  // plus 8; the height stays 566.
  for (int n = 0; n < kStatusPanelCount; ++n) panels += StatusPanelWidth(n);
  const QSize needed(std::max(panels, upper->tabBar()->sizeHint().width()) + 8, 566);
  EXPECT_GT(needed.width(), 804);  // the classic size had scroll arrows and cut panels
  EXPECT_EQ(w.size(), WindowOpeningSize(needed, w.screen()->availableGeometry().size()));
}

// The size and position of the window are kept between runs.
TEST(MainWindowTest, TheWindowKeepsItsSizeAndPositionBetweenRuns) {
  MainWindowHarness h;
  MainWindow& first = h.Open();
  // Size and position are set after opening, so only a place stored on close can bring them back.
  first.resize(1000, 620);
  first.move(37, 41);
  QApplication::processEvents();
  const QRect place = first.geometry();
  first.close();
  // The second window is opened by the same harness on the same settings, so geometry must come
  // from what the first window stored.
  MainWindow& second = h.Open();
  EXPECT_EQ(second.size(), QSize(1000, 620));
  EXPECT_EQ(second.geometry(), place);
}

TEST(MainWindowTest, TimersAndBrowsersAsTheWindowStarts) {
  MainWindowHarness h;
  MainWindow& w = h.Open();
  // Only Timer3 runs from the start; Timer1, Timer2 and tKeyWork exist with their intervals but
  // stopped.
  const std::vector<std::tuple<const char*, int, bool>> timers{{"Timer1", 2000, false},
                                                               {"Timer2", 20000, false},
                                                               {"Timer3", 30000, true},
                                                               {"tKeyWork", 2000, false}};
  for (const auto& [name, interval, active] : timers) {
    auto* timer = h.Find<QTimer>(name);
    ASSERT_NE(timer, nullptr) << name;
    EXPECT_EQ(timer->interval(), interval) << name;
    EXPECT_EQ(timer->isActive(), active) << name;
  }
  // Engines 1 to 11 are silent engine-page browsers named w1 to w11 that navigate nowhere until a
  // search.
  for (int n = 1; n <= 11; ++n) {
    FakeBrowser* browser = h.Engine(n);
    ASSERT_NE(browser, nullptr) << n;
    EXPECT_EQ(browser->Role(), BrowserRole::EnginePage);
    EXPECT_EQ(browser->Number(), n);
    EXPECT_TRUE(browser->Silent()) << n;
    EXPECT_TRUE(browser->Navigations().empty()) << n;
    EXPECT_EQ(browser->objectName(), QString("w%1").arg(n));
    EXPECT_EQ(w.EngineBrowser(n), browser);
  }
  // The browser on the deep-search page is the crawl browser, also silent.
  FakeBrowser* deep = h.browsers.ForPage("suiTabSheet1");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->objectName(), "CppWebBrowser1");
  EXPECT_EQ(deep->Role(), BrowserRole::Crawl);
  EXPECT_TRUE(deep->Silent());

  // The banner browser in Panel1 is the only one that loads a page without a search.
  FakeBrowser* banner = h.browsers.ForPage("Panel1");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->objectName(), "CppWebBrowser4");
  EXPECT_TRUE(banner->Silent());
  // Its page loads once the window has been painted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->Navigations().empty(); }));
  ASSERT_EQ(banner->Navigations().size(), 1u);
  // The banner's single page is a file written into the temp folder and containing the program's
  // name.
  const fs::path page = banner->Navigations()[0];
  EXPECT_EQ(page.parent_path(), h.Paths().tempFolder);
  EXPECT_NE(FileBytes(page).find("Sarvex"), std::string::npos);
  // Completing the banner's document must hide its scroll bars exactly once.
  banner->LoadDocument(PageSnapshot{});
  EXPECT_EQ(banner->HideScrollBarsCalls(), 1);
}

TEST(MainWindowTest, FirstStartSwitchesFromDefaultsAndStoresNothing) {
  MainWindowHarness h;
  h.Open();
  // On first start only s1 to s3 are checked, yet all eleven engine tabs stay visible and no
  // switch value is written.
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(h.Find<QCheckBox>(("s" + std::to_string(n)).c_str())->isChecked(), n <= 3) << n;
  }
  for (int n = 1; n <= 11; ++n) EXPECT_TRUE(h.EngineTabVisible(n)) << n;
  EXPECT_FALSE(h.Find<QCheckBox>("cbAutoRun")->isChecked());
  for (int n = 1; n <= 11; ++n)
    EXPECT_EQ(h.window->Settings().ReadSetting(std::to_string(n), kMain), "");
}

TEST(MainWindowTest, StoredSwitchesRestoreAndRunTheHandlerOnlyOnChange) {
  MainWindowHarness h;
  {
    SettingsStore store(h.Paths().settingsFile);
    store.WriteSetting("1", "x", kMain);  // switch 1 on already: no handler, "x" stays
    store.WriteSetting("2", "0", kMain);  // switch 2 off: handler stores "0", page 2 hidden
    store.WriteSetting("4", "x", kMain);  // switch 4 on: handler stores "1", page 4 shown
    store.WriteSetting("5", "0", kMain);  // switch 5 off already: page 5 hidden all the same
  }
  h.Open();
  SettingsStore& store = h.window->Settings();
  // Switch 1 was already on, so its handler did not run and the stored "x" is left as it was.
  EXPECT_TRUE(h.Find<QCheckBox>("s1")->isChecked());
  EXPECT_EQ(store.ReadSetting("1", kMain), "x");
  EXPECT_FALSE(h.Find<QCheckBox>("s2")->isChecked());
  EXPECT_EQ(store.ReadSetting("2", kMain), "0");
  EXPECT_FALSE(h.EngineTabVisible(2));
  EXPECT_TRUE(h.Find<QCheckBox>("s4")->isChecked());
  EXPECT_EQ(store.ReadSetting("4", kMain), "1");
  EXPECT_TRUE(h.EngineTabVisible(4));
  EXPECT_FALSE(h.Find<QCheckBox>("s5")->isChecked());
  EXPECT_FALSE(h.EngineTabVisible(5));
  // Switch 3 has no stored value, so its page keeps the default and stays visible.
  EXPECT_TRUE(h.EngineTabVisible(3));
  // Page 2 was the page shown: hiding it shows the nearest visible page before it.
  EXPECT_EQ(h.Find<QTabWidget>("suiPageControl1")->currentWidget()->objectName(), "t1");
}

TEST(MainWindowTest, ClickingASwitchStoresItAndShowsOrHidesItsPage) {
  MainWindowHarness h;
  h.Open();
  SettingsStore& store = h.window->Settings();
  // Each click flips the switch: on stores "1" and shows page 7, off stores "0" and hides it.
  h.Find<QCheckBox>("s7")->click();
  EXPECT_EQ(store.ReadSetting("7", kMain), "1");
  EXPECT_TRUE(h.EngineTabVisible(7));
  h.Find<QCheckBox>("s7")->click();
  EXPECT_EQ(store.ReadSetting("7", kMain), "0");
  EXPECT_FALSE(h.EngineTabVisible(7));
  // Switch 12 has no engine page, and clicking it stores nothing under the main section.
  h.Find<QCheckBox>("s12")->click();
  EXPECT_EQ(store.ReadSetting("12", kMain), "");

  // The next start restores what was clicked.
  h.window.reset();
  h.Open();
  EXPECT_FALSE(h.Find<QCheckBox>("s7")->isChecked());
  EXPECT_FALSE(h.EngineTabVisible(7));
  EXPECT_FALSE(h.Find<QCheckBox>("s12")->isChecked());
}

// A settings file that cannot be written: the switches still follow the clicks
// for this run, and the user is told once, in a box and in the status bar.
TEST(MainWindowTest, ASettingsStoreThatCannotBeWrittenIsReportedOnceAndValuesKept) {
  MainWindowHarness h;
  // A plain file named config stands where the settings folder must be, so the settings file
  // cannot be created.
  ASSERT_TRUE(WriteFileAtomic(h.dir / "config", "a file where the folder should be"));
  h.Open();
  h.Find<QCheckBox>("s7")->click();
  h.Find<QCheckBox>("s2")->click();
  // Reads still return the clicked values although nothing reached the file.
  EXPECT_EQ(h.window->Settings().ReadSetting("7", kMain), "1");
  EXPECT_EQ(h.window->Settings().ReadSetting("2", kMain), "0");
  EXPECT_TRUE(h.EngineTabVisible(7));

  const std::string expected = Gbk("设置无法保存: ") + h.Paths().settingsFile.string() + ": ";
  // Two failed writes give one message, with a warning icon, that starts with the fixed prefix,
  // the settings path and ": ".
  ASSERT_EQ(h.messages.informed.size(), 1u);
  // rfind at position 0 returning 0 is a starts-with check.
  EXPECT_EQ(h.messages.informed[0].rfind(expected, 0), 0u) << h.messages.informed[0];
  EXPECT_EQ(h.messages.informedIcons[0], MessageIcon::kWarning);
  // Status panel 0 shows the same text as the message box.
  EXPECT_EQ(h.window->Status().PanelText(0), h.messages.informed[0]);
}

// The settings file's shared-memory file made immutable changes nothing (the
// store keeps none); the settings file itself made immutable is told once, in
// Chinese words with SQLite's reason, and the switches go on. Runs where
// chattr +i works (root on a filesystem that keeps the flag).
TEST(MainWindowTest, AnImmutableSettingsFileIsToldOnceAndEndsNothing) {
  MainWindowHarness h;
  h.Open();
  SettingsStore& store = h.window->Settings();
  const fs::path file = h.Paths().settingsFile;
  h.Find<QCheckBox>("s7")->click();
  ASSERT_EQ(store.ReadSetting("7", kMain), "1");
  {
    // A 32768-byte shared-memory file made immutable; the skip happens only if chattr cannot set
    // the flag here.
    const test::ImmutableFile shm(file.string() + "-shm", 32768);
    if (!shm.Made()) GTEST_SKIP() << "skipped: chattr +i does not work here";
    h.Find<QCheckBox>("s8")->click();
    // A fresh store on the same file reads s8's value, so the write reached the file and no
    // message was given.
    EXPECT_EQ(SettingsStore(file).ReadSetting("8", kMain), "1");
    EXPECT_TRUE(h.messages.informed.empty());
  }
  {
    const test::ImmutableFile immutable(file);
    ASSERT_TRUE(immutable.Made());
    // Two clicks while the file itself is immutable give exactly one message, and the values still
    // read back.
    h.Find<QCheckBox>("s9")->click();
    h.Find<QCheckBox>("s10")->click();
    EXPECT_EQ(store.ReadSetting("9", kMain), "1");
    EXPECT_TRUE(h.EngineTabVisible(10));
    ASSERT_EQ(h.messages.informed.size(), 1u);
    const std::string expected = Gbk("设置无法保存: ") + file.string() + ": ";
    EXPECT_EQ(h.messages.informed[0].rfind(expected, 0), 0u) << h.messages.informed[0];
    // Chinese words (GBK), then SQLite's reason in parentheses.
    EXPECT_EQ(static_cast<unsigned char>(h.messages.informed[0][expected.size()]) & 0x80, 0x80)
        << GbkToUtf8(h.messages.informed[0]);
    EXPECT_NE(h.messages.informed[0].find(" ("), std::string::npos);
    EXPECT_TRUE(h.window->isVisible());
  }
  // After the immutable block ends, a fresh store finds all five values on disk, s9 and s10
  // included, and no second message is given.
  h.Find<QCheckBox>("s11")->click();
  SettingsStore check(file);
  for (const char* name : {"7", "8", "9", "10", "11"}) {
    EXPECT_EQ(check.ReadSetting(name, kMain), "1") << name;
  }
  EXPECT_EQ(h.messages.informed.size(), 1u);
}

TEST(MainWindowTest, CreateStepWritesIconAndToolbarValuesAndLoadsKeywordFiles) {
  MainWindowHarness h;
  fs::create_directories(h.Paths().dataFolder);
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("KeyWord.txt"), Gbk("有限公司\r\nabc\r\n")));
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("KeyWord1.txt"), Gbk("甲\nA\n")));
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("KeyWord2.txt"), Gbk("乙\r")));
  h.Open(false);
  // An ICO file: the header reads 0, 0, 1, 0, and after the 6-byte header and one 16-byte
  // directory entry, at offset 22, the image data is a PNG.
  const std::string ico = FileBytes(h.DataFile(kIconFileName));
  ASSERT_GT(ico.size(), 22u);
  EXPECT_EQ(ico.substr(0, 4), std::string("\0\0\1\0", 4));
  EXPECT_EQ(ico.substr(22, 4), "\x89PNG");

  SettingsStore& store = h.window->Settings();
  EXPECT_EQ(store.ReadSetting("BUTTONTEXT", ToolbarButtonKey()), "Sarvex");
  EXPECT_EQ(store.ReadSetting("EXEC", ToolbarButtonKey()), "/opt/sarvex/bin/sarvex");
  EXPECT_EQ(store.ReadSetting("ICON", ToolbarButtonKey()), h.DataFile(kIconFileName).string());

  auto* keywordBox = h.Find<QComboBox>("theKey");
  // KeyWord.txt lines, CRLF-separated, become the history items in file order, and the edit text
  // starts empty.
  ASSERT_EQ(keywordBox->count(), 2);
  EXPECT_EQ(keywordBox->itemText(0), QString::fromUtf8("有限公司"));
  EXPECT_EQ(keywordBox->itemText(1), "abc");
  EXPECT_EQ(keywordBox->currentText(), "");
  EXPECT_EQ(h.Find<QPlainTextEdit>("mk1")->toPlainText(), QString::fromUtf8("甲\nA\n"));
  // A lone CR in KeyWord2.txt comes back as a newline.
  EXPECT_EQ(h.Find<QPlainTextEdit>("mk2")->toPlainText(), QString::fromUtf8("乙\n"));
}

TEST(MainWindowTest, CreateStepGoesOnWhenTheIconCannotBeWritten) {
  MainWindowHarness h;
  // A folder where the icon file goes makes the icon write fail; keywords still load and toolbar
  // values are still stored.
  fs::create_directories(h.DataFile(kIconFileName));  // a folder where the icon goes
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("KeyWord.txt"), "kept\r\n"));
  h.Open(false);
  EXPECT_EQ(h.window->Top().History(), std::vector<std::string>{"kept"});
  EXPECT_EQ(h.window->Settings().ReadSetting("BUTTONTEXT", ToolbarButtonKey()), "Sarvex");
}

TEST(MainWindowTest, CloseDeletesTempAndSavesTheThreeFiles) {
  MainWindowHarness h;
  fs::create_directories(h.DataFile("Temp") / "sub");
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("Temp") / "sub" / "x", "x"));
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("keep.txt"), "keep"));
  MainWindow& w = h.Open();
  h.Find<QComboBox>("theKey")->setEditText(QString::fromUtf8("中文"));
  h.Find<QPushButton>("suiButton1")->click();
  h.Find<QPlainTextEdit>("mk1")->setPlainText(QString::fromUtf8("甲\n乙"));
  w.close();
  // Close removes the whole Temp folder with its subfolder but leaves other data files.
  EXPECT_FALSE(fs::exists(h.DataFile("Temp")));
  EXPECT_EQ(FileBytes(h.DataFile("keep.txt")), "keep");
  // The searched keyword is saved in GBK with a CRLF ending.
  EXPECT_EQ(FileBytes(h.DataFile("KeyWord.txt")), Gbk("中文\r\n"));
  // Each line of mk1 is saved with CRLF, the last one too though it had no newline; an empty mk2
  // gives an empty KeyWord2.txt.
  EXPECT_EQ(FileBytes(h.DataFile("KeyWord1.txt")), Gbk("甲\r\n乙\r\n"));
  EXPECT_EQ(FileBytes(h.DataFile("KeyWord2.txt")), "");
}

TEST(MainWindowTest, CloseNeverSavesOverAFileThatFailedToLoad) {
  MainWindowHarness h;
  // KeyWord1.txt is a folder, so its load fails and close must not write it.
  fs::create_directories(h.DataFile("KeyWord1.txt"));  // exists, cannot be read
  ASSERT_TRUE(WriteFileAtomic(h.DataFile("KeyWord.txt"), "a\r\nb\r\n"));
  MainWindow& w = h.Open();
  w.close();
  EXPECT_TRUE(fs::is_directory(h.DataFile("KeyWord1.txt")));
  EXPECT_EQ(FileBytes(h.DataFile("KeyWord.txt")), "a\r\nb\r\n");
  EXPECT_EQ(FileBytes(h.DataFile("KeyWord2.txt")), "");
}

TEST(MainWindowTest, AnErrorInAHandlerEndsOnlyThatHandler) {
  MainWindowHarness h;
  h.browsers.onCreate = [](FakeBrowser& browser) {
    browser.onNavigate = [](FakeBrowser& self, const std::string&) {
      // Engine 2 throws on navigation, so this handler stops there: engine 1 has navigated and
      // engine 3 has not.
      if (self.Number() == 2) throw std::runtime_error("navigation refused");
    };
  };
  h.Open();
  h.Find<QComboBox>("theKey")->setEditText("k");
  h.Find<QPushButton>("suiButton1")->click();
  EXPECT_EQ(h.Engine(1)->Navigations().size(), 1u);
  EXPECT_EQ(h.Engine(3)->Navigations().size(), 0u);  // the handler ended at engine 2
  // The keyword is still recorded in the history.
  EXPECT_EQ(h.window->Top().History(), std::vector<std::string>{"k"});
  h.Find<QComboBox>("theKey")->setEditText("k2");
  h.Find<QPushButton>("suiButton1")->click();
  // A second search works, so the window outlived the first error.
  EXPECT_EQ(h.Engine(1)->Navigations().size(), 2u);
}

TEST(MainWindowTest, RegionsPlugIntoTheWindow) {
  MainWindowHarness h;
  MainWindow& w = h.Open(false);
  auto* section = new QLabel("section");
  w.AddSettingsSection(section);
  EXPECT_TRUE(h.Find<QWidget>("suiTabSheet10")->isAncestorOf(section));
  EXPECT_EQ(w.ResultsPage()->objectName(), "st");
  EXPECT_EQ(w.DeepSearchPage()->objectName(), "suiTabSheet1");
  // Category host pages are numbered 1 to 13, and 14 gives null.
  EXPECT_EQ(w.CategoryHostPage(1)->objectName(), "suiTabSheet15");
  EXPECT_EQ(w.CategoryHostPage(13)->objectName(), "suiTabSheet27");
  EXPECT_EQ(w.CategoryHostPage(14), nullptr);
  int shown = 0;
  int closed = 0;
  w.AddShowStep([&] { ++shown; });
  // A show step that throws does not keep later show steps from running, so the count is 2.
  w.AddShowStep([] { throw std::runtime_error("a failing show step"); });
  w.AddShowStep([&] { ++shown; });
  w.AddCloseStep([&] { ++closed; });
  w.show();
  w.close();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(closed, 1);
  std::vector<int> completed;
  w.AddEngineDocumentCompleteHandler(
      [&](Browser& browser, const PageSnapshot&) { completed.push_back(browser.Number()); });
  // The document-complete handler gets the browser itself, so it sees engine 4's number.
  h.Engine(4)->LoadDocument(PageSnapshot{});
  EXPECT_EQ(completed, std::vector<int>{4});
}

}  // namespace
}  // namespace sarvex::test
