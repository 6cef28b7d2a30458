// The keyword automation section: its controls, keyword generation, the word
// lists and their text, the timed keyword switching and the harvest file
// question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "keywords/harvest_file_backup.h"
#include "keywords/ui/keyword_automation.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {
namespace {

// Builds the section around a recording message service and the scratch folder. The first callback
// records each keyword the section sets, and the second records which keyword was current whenever
// a search starts, so searched shows what each switch searched for.
class KeywordAutomationTest : public ::testing::Test {
 protected:
  KeywordAutomationTest() {
    section = std::make_unique<KeywordAutomation>(
        KeywordAutomationServices{&messages, dir.path(),
                                  [this](const std::string& k) {
                                    keyword = k;
                                    keywordsSet.push_back(k);
                                  },
                                  [this] { searched.push_back(keyword); }});
  }

  template <typename T>
  T* Find(const char* name) const {
    // Controls are looked up by their object names, which the section must keep for these tests to
    // find them.
    return section->findChild<T*>(name);
  }
  void SetKeywords(const QString& text) { Find<QPlainTextEdit>("mKeyWord")->setPlainText(text); }
  QStringList Keywords() const {
    // Empty parts are skipped, so blank lines and the final newline do not count as keywords.
    return Find<QPlainTextEdit>("mKeyWord")->toPlainText().split('\n', Qt::SkipEmptyParts);
  }
  // Replaces a word list through its text memo, then ticks the entries given.
  void SetList(const char* memo, const char* list, const QString& text, std::vector<int> ticked) {
    // Setting the memo's text is what rebuilds the list with unticked entries, so the ticks are
    // applied only afterwards.
    Find<QPlainTextEdit>(memo)->setPlainText(text);
    auto* entries = Find<QListWidget>(list);
    for (int i : ticked) entries->item(i)->setCheckState(Qt::Checked);
  }
  static std::vector<bool> Ticks(const QListWidget* list) {
    std::vector<bool> ticks;
    for (int i = 0; i < list->count(); ++i)
      ticks.push_back(list->item(i)->checkState() == Qt::Checked);
    return ticks;
  }
  // Calls the timer's slot directly, so a test steps the switching without waiting for the
  // interval or needing the timer to run.
  void Tick() { section->OnKeywordTimer(); }

  ScratchDir dir;
  RecordingMessages messages;
  // Declared after messages and dir, so it is destroyed before the service and the folder it was
  // given.
  std::unique_ptr<KeywordAutomation> section;
  std::string keyword;
  std::vector<std::string> keywordsSet;
  std::vector<std::string> searched;
};

TEST_F(KeywordAutomationTest, ControlsStartWithTheirDefaults) {
  auto* on = Find<QCheckBox>("cbKeyWord");
  EXPECT_EQ(on->text(), QString::fromUtf8("自动切换关键字"));
  EXPECT_FALSE(on->isChecked());
  auto* minutes = Find<QSpinBox>("seTime");
  EXPECT_EQ(minutes->value(), 10);
  EXPECT_EQ(minutes->minimum(), 1);
  EXPECT_EQ(minutes->maximum(), 65535);
  auto* position = Find<QSpinBox>("spro");
  EXPECT_EQ(position->value(), 1);
  EXPECT_EQ(position->maximum(), 65535);
  auto* timer = Find<QTimer>("tKeyWork");
  EXPECT_FALSE(timer->isActive());
  auto* tabs = Find<QTabWidget>("suiPageControl4");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("关键字"));
  EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("选择"));
  EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("设置"));
  EXPECT_EQ(Keywords().size(), 2);
  EXPECT_EQ(Keywords()[1], QString::fromUtf8("pdca 工作安排"));
  EXPECT_EQ(Find<QLineEdit>("sCk")->text(), "pdca");
  EXPECT_EQ(Find<QLineEdit>("sfu")->text(), " ");
  EXPECT_EQ(Find<QPushButton>("suiButton13")->text(), QString::fromUtf8("生成"));
  EXPECT_EQ(Find<QPushButton>("suiButton16")->text(), QString::fromUtf8("清空"));
  EXPECT_EQ(Find<QListWidget>("cbK1")->count(), 2);
  auto* second = Find<QListWidget>("cbK2");
  ASSERT_EQ(second->count(), 2);
  EXPECT_EQ(second->item(0)->text(), QString::fromUtf8("软件"));
  EXPECT_EQ(second->item(1)->text(), QString::fromUtf8("安利"));
  EXPECT_TRUE(Find<QCheckBox>("cbS1")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cbS2")->isChecked());
  EXPECT_TRUE(Find<QPlainTextEdit>("mk1")->toPlainText().isEmpty());
  EXPECT_TRUE(Find<QPlainTextEdit>("mk2")->toPlainText().isEmpty());
}

TEST_F(KeywordAutomationTest, GenerateCombinesTheTickedEntriesAndSortsWithoutDuplicates) {
  SetKeywords("");
  SetList("mk1", "cbK1", "A\nB", {0});
  SetList("mk2", "cbK2", "x\ny", {0});
  Find<QPushButton>("suiButton13")->click();
  // With the prefix "pdca", the ticked A and x give one line for A alone and one for A followed by
  // x; the unticked B and y give nothing.
  EXPECT_EQ(Keywords(), (QStringList{"pdca A", "pdca A x"}));
  Find<QPushButton>("suiButton13")->click();  // again: nothing twice
  EXPECT_EQ(Keywords(), (QStringList{"pdca A", "pdca A x"}));

  Find<QPushButton>("suiButton16")->click();
  EXPECT_TRUE(Keywords().isEmpty());
  Find<QLineEdit>("sCk")->clear();
  Find<QListWidget>("cbK2")->clear();
  Find<QPushButton>("suiButton13")->click();
  // With the prefix emptied and the second list cleared, only A remains, still led by a space, and
  // the box's text ends in a newline.
  EXPECT_EQ(Find<QPlainTextEdit>("mKeyWord")->toPlainText(), " A\n");
}

TEST_F(KeywordAutomationTest, TypedWordListsReplaceTheEntriesUntickedAndSelectTicksThemAll) {
  auto* first = Find<QListWidget>("cbK1");
  // Typing into the memo rebuilds cbK1 from its lines, all of them unticked.
  Find<QPlainTextEdit>("mk1")->setPlainText(QString::fromUtf8("甲\n乙\n丙"));
  ASSERT_EQ(first->count(), 3);
  EXPECT_EQ(first->item(1)->text(), QString::fromUtf8("乙"));
  EXPECT_EQ(Ticks(first), (std::vector<bool>{false, false, false}));
  // "选择" is ticked already: untick and tick it again.
  Find<QCheckBox>("cbS1")->click();
  Find<QCheckBox>("cbS1")->click();
  EXPECT_EQ(Ticks(first), (std::vector<bool>{true, true, true}));
  // Emptying the memo leaves the list alone.
  Find<QPlainTextEdit>("mk1")->clear();
  EXPECT_EQ(first->count(), 3);

  // cbS2 starts unticked, so a single click ticks every entry of the second list.
  Find<QCheckBox>("cbS2")->click();
  EXPECT_EQ(Ticks(Find<QListWidget>("cbK2")), (std::vector<bool>{true, true}));

  // Ticking the first list when all its entries are ticked leaves them ticked.
  section->TickFirstList();
  EXPECT_EQ(Ticks(first), (std::vector<bool>{true, true, true}));
}

TEST_F(KeywordAutomationTest, SettingsTabShowsTheListsAsTextAndKeepsTheirTicks) {
  auto* first = Find<QListWidget>("cbK1");
  first->item(0)->setCheckState(Qt::Checked);
  // Opening the settings tab fills each memo with its list, one entry per line. Unlike typing,
  // this fill does not rebuild the lists, so the tick on entry 0 survives.
  Find<QTabWidget>("suiPageControl4")->setCurrentIndex(2);
  EXPECT_EQ(Find<QPlainTextEdit>("mk1")->toPlainText().split('\n', Qt::SkipEmptyParts),
            (QStringList{first->item(0)->text(), first->item(1)->text()}));
  EXPECT_EQ(Find<QPlainTextEdit>("mk2")->toPlainText(), QString::fromUtf8("软件\n安利\n"));
  EXPECT_EQ(Ticks(first), (std::vector<bool>{true, false}));
}

TEST_F(KeywordAutomationTest, TicksTakeTheKeywordsInTurnSkippingOneEmptyLine) {
  SetKeywords("k1\n\nk2\n");
  // Switching on starts the ten-minute timer and searches the first line at once, without waiting
  // for a tick; the position box stays at 1.
  Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_TRUE(Find<QTimer>("tKeyWork")->isActive());
  EXPECT_EQ(Find<QTimer>("tKeyWork")->interval(), 10 * 60000);
  EXPECT_EQ(searched, std::vector<std::string>{"k1"});
  EXPECT_EQ(Find<QSpinBox>("spro")->value(), 1);

  Tick();  // the empty line, then k2 in the same tick
  EXPECT_EQ(searched, (std::vector<std::string>{"k1", "k2"}));
  // The index now stands past k2 at 3, while the position box went up by only one, to 2: the
  // skipped empty line counts in the index but not in the box.
  EXPECT_EQ(section->KeywordIndex(), 3);
  EXPECT_EQ(Find<QSpinBox>("spro")->value(), 2);

  Tick();  // used up: the keyword box empties, nothing is searched
  EXPECT_EQ(keyword, "");
  EXPECT_EQ(searched.size(), 2u);
  // Running out of keywords leaves the timer going.
  EXPECT_TRUE(Find<QTimer>("tKeyWork")->isActive());

  Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_FALSE(Find<QTimer>("tKeyWork")->isActive());
  EXPECT_EQ(section->KeywordIndex(), 5);
}

TEST_F(KeywordAutomationTest, PositionBoxChoosesTheNextLineAndSwitchingOnStartsAtTheTop) {
  SetKeywords("a\nb\nc\nd\n");
  // With the box at 2, a tick takes the third line, "c", and moves the box on to 3, though the
  // timer is off.
  Find<QSpinBox>("spro")->setValue(2);
  Tick();
  EXPECT_EQ(searched, std::vector<std::string>{"c"});
  EXPECT_EQ(Find<QSpinBox>("spro")->value(), 3);
  // Switching on ignores the box and starts again at the first line.
  Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_EQ(searched.back(), "a");
}

TEST_F(KeywordAutomationTest, IntervalFollowsTheMinutesAlsoWhileOff) {
  auto* timer = Find<QTimer>("tKeyWork");
  // The interval starts at 2000 ms, although the box shows 10 minutes; it follows the box once the
  // value changes, or on switching on.
  EXPECT_EQ(timer->interval(), 2000);
  Find<QSpinBox>("seTime")->setValue(1);
  EXPECT_EQ(timer->interval(), 60000);
  EXPECT_FALSE(timer->isActive());
  // 65535 minutes would be 3,932,100,000 ms, beyond the 2,147,483,647 an int holds, so the
  // interval has to be limited to stay positive.
  Find<QSpinBox>("seTime")->setValue(65535);
  EXPECT_GT(timer->interval(), 0);  // capped, not overflowed
}

TEST_F(KeywordAutomationTest, HarvestFileIsBackedUpBeforeItIsDeletedOnYes) {
  SetKeywords("k1\n");
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", "harvested\r\n"));
  messages.answer = true;
  // With data.txt present and the answer yes, switching on asks once, backs the file up and
  // deletes it before the first search.
  Find<QCheckBox>("cbKeyWord")->click();
  ASSERT_EQ(messages.asked.size(), 1u);
  EXPECT_EQ(messages.asked[0],
            Gbk("提示的文件") + (dir / "data.txt").string() + Gbk("已经存在!是否清空?"));
  EXPECT_EQ(messages.askedTitles[0], Gbk("提示"));
  EXPECT_FALSE(std::filesystem::exists(dir / "data.txt"));
  std::vector<std::filesystem::path> backups;
  // The backup's name comes from the real clock, so the test finds it by listing the folder, where
  // it must be the only entry.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].extension(), ".txt");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(backups[0], bytes));
  EXPECT_EQ(bytes, "harvested\r\n");
  EXPECT_EQ(searched, std::vector<std::string>{"k1"});
}

TEST_F(KeywordAutomationTest, HarvestFileStaysOnNoAndNothingIsAskedWithoutIt) {
  SetKeywords("k1\n");
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", "keep"));
  messages.answer = false;
  Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_EQ(messages.asked.size(), 1u);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "data.txt", bytes));
  EXPECT_EQ(bytes, "keep");
  EXPECT_EQ(searched, std::vector<std::string>{"k1"});  // started all the same

  Find<QCheckBox>("cbKeyWord")->click();
  std::filesystem::remove(dir / "data.txt");
  // With data.txt gone, switching on again asks nothing but still searches k1, the second search
  // recorded.
  Find<QCheckBox>("cbKeyWord")->click();
  EXPECT_EQ(messages.asked.size(), 1u);
  EXPECT_EQ(searched.size(), 2u);
}

TEST_F(KeywordAutomationTest, HarvestFileIsKeptWhenItsCopyCannotBeWritten) {
  SetKeywords("k1\n");
  ASSERT_TRUE(WriteFileAtomic(dir / "data.txt", "precious"));
  // Every name the copy could take is a folder already: the copy must fail.
  const auto now = std::chrono::system_clock::now();
  // The section names its backup from the current time, so every name from two seconds before to
  // five seconds after is blocked, covering clock ticks during the test.
  for (int s = -2; s <= 5; ++s) {
    // BackupFileNameFor yields GBK bytes, which are converted to UTF-8 before they become a path.
    const std::string name =
        GbkToUtf8(BackupFileNameFor(StandardDateTimeText(now + std::chrono::seconds(s))));
    std::filesystem::create_directories(dir / name / "x");
  }
  Find<QCheckBox>("cbKeyWord")->click();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "data.txt", bytes));
  EXPECT_EQ(bytes, "precious");
  EXPECT_EQ(searched, std::vector<std::string>{"k1"});
  // The user who answered yes hears why the file is still there.
  ASSERT_EQ(messages.informed.size(), 1u);
  EXPECT_EQ(messages.informedIcons[0], MessageIcon::kWarning);
  // An rfind at position 0 returning 0 means the warning text starts with the GBK prefix that
  // names data.txt.
  EXPECT_EQ(messages.informed[0].rfind(Gbk("无法备份 data.txt, 文件没有清空: "), 0), 0u);
}

}  // namespace
}  // namespace sarvex::test
