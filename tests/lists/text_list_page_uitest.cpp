#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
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

// Appended lines share blocks; the scroll bar still spans every line before any
// of them is laid out, also once the memo has a new width (the scroll bar that
// comes with the lines narrows it; so does a narrower window), and the end of
// the list is where it leads.
TEST_F(TextListPageTest, TheScrollBarSpansEveryAppendedLine) {
  page.resize(500, 400);
  page.show();
  for (int i = 0; i < 1000; ++i) page.AppendLine("line " + std::to_string(i));
  page.AppendLine("");
  LineMemo* memo = page.Memo();
  // The lines go in over short rounds; a busy machine needs more of them.
  for (int round = 0; round < 100 && memo->HasPendingLines(); ++round) QApplication::processEvents();
  ASSERT_FALSE(memo->HasPendingLines());
  const int width = memo->viewport()->width();
  page.resize(460, 400);
  QApplication::processEvents();
  ASSERT_NE(memo->viewport()->width(), width);
  EXPECT_LT(memo->document()->blockCount(), 100);
  QScrollBar* bar = memo->verticalScrollBar();
  EXPECT_EQ(bar->maximum() + bar->pageStep(), memo->document()->lineCount());
  const int counted = memo->document()->lineCount();
  // Laid out, the blocks hold as many lines as were counted for them.
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
    memo->document()->documentLayout()->blockBoundingRect(b);
  }
  EXPECT_EQ(memo->document()->lineCount(), counted);
  EXPECT_GE(counted, 1001);
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  const QRect view = memo->viewport()->rect();
  QTextCursor bottom = memo->cursorForPosition(QPoint(5, view.bottom() - 5));
  bottom.select(QTextCursor::LineUnderCursor);
  QTextCursor above = memo->cursorForPosition(QPoint(5, view.bottom() - 5 - memo->fontMetrics().height()));
  above.select(QTextCursor::LineUnderCursor);
  EXPECT_TRUE(bottom.selectedText().isEmpty() || above.selectedText() == "line 999")
      << bottom.selectedText().toStdString() << " / " << above.selectedText().toStdString();
  EXPECT_EQ(page.Lines().size(), 1001u);
  // Typed line breaks of either kind are line breaks of the list.
  memo->moveCursor(QTextCursor::Start);
  memo->insertPlainText(QString("x") + QChar(QChar::LineSeparator) + "y\n");
  const Lines lines = page.Lines();
  ASSERT_EQ(lines.size(), 1003u);
  EXPECT_EQ(lines[0], "x");
  EXPECT_EQ(lines[1], "y");
  EXPECT_EQ(lines[2], "line 0");
  // The memo's text and a copy of it hold plain line breaks.
  EXPECT_EQ(memo->toPlainText().count('\n'), 1003);
  EXPECT_FALSE(memo->toPlainText().contains(QChar(QChar::LineSeparator)));
  memo->selectAll();
  memo->copy();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied.count('\n'), 1003);
  EXPECT_TRUE(copied.startsWith("x\ny\nline 0\nline 1\n")) << copied.left(40).toStdString();
}

// Lines sharing a block are still selected one at a time by a third click.
TEST_F(TextListPageTest, ATripleClickSelectsOneLine) {
  page.resize(500, 400);
  page.show();
  for (int i = 0; i < 20; ++i) page.AppendLine("line " + std::to_string(i));
  QApplication::processEvents();
  LineMemo* memo = page.Memo();
  ASSERT_EQ(memo->document()->blockCount(), 1);
  QTextCursor fifth(memo->document());
  fifth.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 5);
  const QPoint at = memo->cursorRect(fifth).center() + QPoint(3, 0);
  QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, at);
  QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(memo->textCursor().selectedText(), "line 5");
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
