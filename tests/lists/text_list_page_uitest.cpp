#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"
#include "lists/ui/text_list_page.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/main_window_harness.h"

namespace sarvex {
namespace {

using Lines = std::vector<std::string>;

class TextListPageTest : public ::testing::Test {
 protected:
  template <typename T>
  T* Find(const char* name) {
    T* widget = page.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }

  test::ScriptedFileDialogs dialogs;
  test::RecordingMessages messages;
  TextListPage page{dialogs, messages};
};

TEST_F(TextListPageTest, ControlsAndCaptions) {
  EXPECT_EQ(Find<QGroupBox>("suiPanel2")->title(), QString::fromUtf8("过滤"));
  const std::pair<const char*, const char*> buttons[] = {
      {"BitBtn1", "开始过滤"},     {"Button2", "去重复的"}, {"Button3", "排序"},
      {"Button6", "小写"},         {"Button5", "分类"},     {"Button4", "去数字结尾"},
      {"suiButton4", "去0开头的"}, {"BitBtn6", "打开"},     {"BitBtn8", "保存"},
      {"BitBtn7", "清空"}};
  for (const auto& [name, caption] : buttons) {
    EXPECT_EQ(Find<QPushButton>(name)->text(), QString::fromUtf8(caption)) << name;
  }
  EXPECT_TRUE(Find<QLineEdit>("LabeledEdit1")->text().isEmpty());
  EXPECT_TRUE(Find<QLineEdit>("F2")->text().isEmpty());
  EXPECT_TRUE(Find<QRadioButton>("out")->isChecked());
  EXPECT_EQ(Find<QRadioButton>("out")->text(), QString::fromUtf8("去除"));
  EXPECT_EQ(Find<QRadioButton>("in")->text(), QString::fromUtf8("保留"));
  Find<QRadioButton>("in")->click();
  EXPECT_FALSE(Find<QRadioButton>("out")->isChecked());
  // At start: one empty line.
  EXPECT_EQ(Find<QPlainTextEdit>("suiMemo1")->document()->blockCount(), 1);
  EXPECT_EQ(page.Lines(), Lines{});
}

TEST_F(TextListPageTest, AppendedLinesReachTheMemoInOrder) {
  page.AppendLine("a");
  page.AppendLine(Gbk("中文"));
  page.AppendLine("");
  page.AppendLine("b");
  QApplication::processEvents();
  EXPECT_EQ(page.Memo()->toPlainText(), QString::fromUtf8("a\n中文\n\nb"));
  page.AppendLine("c");
  EXPECT_EQ(page.Lines(), (Lines{"a", Gbk("中文"), "", "b", "c"}));
  // A memo ending in a line break: the next line fills that last empty line.
  page.Memo()->setPlainText("x\n");
  page.AppendLine("y");
  EXPECT_EQ(page.Lines(), (Lines{"x", "y"}));
}

// A line of a whole page's characters is shown over several blocks but stays
// one line of the list; empty lines stay lines.
TEST_F(TextListPageTest, LongAndEmptyLinesComeBackAsTheyWentIn) {
  std::string longLine;
  while (longLine.size() < 100000) longLine += Gbk("中文内容");
  const Lines lines = {"", "a", longLine, "", "b" + longLine, ""};
  for (const std::string& line : lines) page.AppendLine(line);
  QApplication::processEvents();
  EXPECT_EQ(page.Lines(), lines);
  EXPECT_GT(page.Memo()->document()->blockCount(), 10);
  page.SetLines(lines);
  EXPECT_EQ(page.Lines(), lines);
  page.SetLines({"x"});
  page.AppendLine("");
  page.AppendLine("y");
  EXPECT_EQ(page.Lines(), (Lines{"x", "", "y"}));
}

TEST_F(TextListPageTest, FilterUsesTheWordsAsTypedAndTheRadioButtons) {
  page.SetLines({" abc ", "abc", "xyz", "ABC", "q"});
  Find<QLineEdit>("F2")->setText("q");
  Click("BitBtn1");  // blank first word: nothing happens, whatever the second holds
  EXPECT_EQ(page.Lines().size(), 5u);
  Find<QLineEdit>("LabeledEdit1")->setText(" abc ");
  Click("BitBtn1");
  EXPECT_EQ(page.Lines(), (Lines{"abc", "xyz", "ABC"}));
  Find<QRadioButton>("in")->click();
  Find<QLineEdit>("LabeledEdit1")->setText("ABC");
  Find<QLineEdit>("F2")->setText("");
  Click("BitBtn1");
  EXPECT_EQ(page.Lines(), Lines{"ABC"});
}

TEST_F(TextListPageTest, ToolButtonsRewriteTheList) {
  page.SetLines({"b", "A", "a", "b"});
  Click("Button2");
  ASSERT_EQ(page.Lines().size(), 2u);
  EXPECT_EQ(page.Lines()[1], "b");
  page.SetLines({"ax", "by", "cx", "Abc.NET"});
  Click("Button5");
  EXPECT_EQ(page.Lines(), (Lines{"abc.net", "ax", "cx", "by"}));
  page.SetLines({"b", "C", "a"});
  Click("Button3");
  EXPECT_EQ(page.Lines(), (Lines{"a", "b", "C"}));
  Click("Button6");
  EXPECT_EQ(page.Lines(), (Lines{"a", "b", "c"}));
  for (const char* button : {"Button4", "suiButton4"}) {
    page.SetLines({"0a", "0b", "1", " 0c", Gbk("０d")});
    Click(button);
    EXPECT_EQ(page.Lines(), (Lines{"1", " 0c", Gbk("０d")})) << button;
  }
  Click("BitBtn7");
  EXPECT_EQ(page.Lines(), Lines{});
}

// Lines harvested while a tool pumps events are kept after its result; a second
// tool clicked meanwhile does nothing.
TEST_F(TextListPageTest, LinesArrivingWhileAToolRunsAreKept) {
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) lines.push_back("z" + std::to_string(i % 50));
  page.SetLines(lines);
  int pumps = 0;
  ScopedEventPump pump(
      [&] {
        if (pumps++ == 0) {
          page.AppendLine("new");
          page.SortList();  // ignored while the filter runs
          EXPECT_TRUE(page.Memo()->isReadOnly());
        }
      },
      std::chrono::milliseconds(0));
  Find<QLineEdit>("LabeledEdit1")->setText("z1");
  Click("BitBtn1");
  ASSERT_GT(pumps, 0);
  const Lines result = page.Lines();
  EXPECT_EQ(result.back(), "new");
  EXPECT_EQ(result.front(), "z0");  // not sorted by the second tool
  EXPECT_FALSE(page.Memo()->isReadOnly());
}

TEST_F(TextListPageTest, OpenAndSaveThroughTheSharedDialogs) {
  test::ScratchDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "in.txt", "one\r\ntwo\nthree"));
  page.SetLines({"old"});
  Click("BitBtn6");  // cancelled
  EXPECT_EQ(page.Lines(), Lines{"old"});
  dialogs.openAnswer = dir / "in.txt";
  Click("BitBtn6");
  EXPECT_EQ(page.Lines(), (Lines{"one", "two", "three"}));

  dialogs.SetSaveFileName(dir / "客户资料.csv");  // as an export leaves it
  dialogs.saveAnswer = dir / "out.txt";
  Click("BitBtn8");
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], dir / "客户资料.csv");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "out.txt", bytes));
  EXPECT_EQ(bytes, "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(messages.informed.empty());
}

TEST_F(TextListPageTest, AFileThatCannotBeReadOrWrittenIsReportedAndChangesNothing) {
  test::ScratchDir dir;
  page.SetLines({"keep"});
  dialogs.openAnswer = dir / "missing.txt";
  Click("BitBtn6");
  EXPECT_EQ(page.Lines(), Lines{"keep"});
  dialogs.saveAnswer = dir / "no" / "such" / "folder" / "out.txt";
  Click("BitBtn8");
  ASSERT_EQ(messages.informed.size(), 2u);
  EXPECT_NE(messages.informed[0].find("missing.txt"), std::string::npos);
  EXPECT_NE(messages.informed[1].find("out.txt"), std::string::npos);
  EXPECT_EQ(page.Lines(), Lines{"keep"});
}

}  // namespace
}  // namespace sarvex
