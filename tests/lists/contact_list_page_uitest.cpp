/*
 * Tests drive a ContactListPage over a ContactList, scripted file dialogs and recording messages,
 * reaching its controls by object name: buttons are clicked, popup-menu actions triggered and the
 * table clicked with the mouse. Each test then checks the list's rows, the view's model or the
 * messages recorded. Export tests answer save dialogs through the scripted dialogs and read the
 * written files back. Journals are given to both list and page, and both are reset to null before
 * the journals go out of scope.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"
#include "lists/ui/contact_list_page.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/main_window_harness.h"

namespace sarvex {
namespace {

// The list's columns as the user reads them: caption and width.
constexpr std::pair<const char*, int> kColumnsAsShown[] = {
    {"公司名称", 80}, {"联系人", 50},   {"电话", 80},     {"手机", 80},     {"传真", 70},
    {"地址", 100},    {"邮政编码", 70}, {"电子邮件", 80}, {"公司主页", 80}, {"负责人", 50}};

// Company and contact are converted with Gbk so they match what the list stores; the phone is
// stored as given, with a default so rows pass phone-based cleaning unless a test says otherwise.
ContactRecord Row(const char* company, const char* phone = "0571-1234567",
                  const char* contact = "") {
  ContactRecord r;
  r.Company = Gbk(company);
  r.Phone = phone;
  r.Contact = Gbk(contact);
  return r;
}

class ContactListPageTest : public ::testing::Test {
 protected:
  template <typename T>
  T* Find(const char* name) {
    // A missing widget is reported as a nonfatal failure naming it, and null is returned.
    T* widget = page.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
  QTableView* View() { return Find<QTableView>("LVUsers"); }
  // Company names are converted back to UTF-8 so they can be compared with the literals in this
  // file.
  std::vector<std::string> Companies() {
    std::vector<std::string> names;
    for (const ContactRecord& r : list.Rows()) names.push_back(GbkToUtf8(r.Company));
    return names;
  }
  void Select(int row) { View()->selectRow(row); }

  ContactList list;
  test::ScriptedFileDialogs dialogs;
  test::RecordingMessages messages;
  // Members are built in declaration order, so the page is built after the list, dialogs and
  // messages whose references it takes.
  ContactListPage page{list, dialogs, messages};
};

TEST_F(ContactListPageTest, ControlsCaptionsColumnsAndMenu) {
  EXPECT_EQ(Find<QGroupBox>("suiPanel3")->title(), QString::fromUtf8("操作"));
  const std::pair<const char*, const char*> buttons[] = {
      {"suiButton7", "测试"},  {"suiButton15", "清空"},      {"suiButton14", "csv"},
      {"suiButton8", "excel"}, {"suiButton9", "Word"},       {"suiButton10", "去重复"},
      {"suiButton11", "过滤"}, {"suiButton12", "发布到论坛"}};
  for (const auto& [name, caption] : buttons) {
    EXPECT_EQ(Find<QPushButton>(name)->text(), QString::fromUtf8(caption)) << name;
  }
  EXPECT_EQ(Find<QLabel>("Label9")->text(), QString::fromUtf8("网址:"));
  EXPECT_EQ(ToGbk(Find<QLineEdit>("urlLink")->text()), kDefaultTestAddress);
  EXPECT_TRUE(Find<QRadioButton>("suiRadioButton1")->isChecked());
  EXPECT_EQ(Find<QRadioButton>("suiRadioButton1")->text(), QString::fromUtf8("去除"));
  EXPECT_EQ(Find<QRadioButton>("suiRadioButton2")->text(), QString::fromUtf8("保留"));

  QTableView* view = View();
  ASSERT_EQ(view->model()->columnCount(), static_cast<int>(std::size(kColumnsAsShown)));
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    const auto& [caption, width] = kColumnsAsShown[c];
    EXPECT_EQ(view->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(caption));
    EXPECT_EQ(view->horizontalHeader()->sectionSize(c), width) << c;
  }
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);

  auto* menu = Find<QMenu>("PopupMenu2");
  const std::pair<const char*, const char*> items[] = {{"N2", "删除"},
                                                       {"N3", "删除公司名称为空的"},
                                                       {"N4", "删除公司名称只有两个字的"},
                                                       {"N5", "删除公司电话为空的"},
                                                       {"N6", "去公司名重复的"}};
  for (const auto& [name, caption] : items) {
    auto* action = menu->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->text(), QString::fromUtf8(caption));
  }
}

// "载入上次的结果" brings back the rows of the run before and says how many; a
// second time there are none left; a journal it cannot read says why.
TEST_F(ContactListPageTest, LoadLastResultsSaysHowManyRowsCameBack) {
  // N8 is the "载入上次的结果" action in the list's popup menu.
  QAction* load = Find<QMenu>("PopupMenu2")->findChild<QAction*>("N8");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->text(), QString::fromUtf8("载入上次的结果"));
  test::ScratchDir dir;
  {
    // The earlier run leaves two rows in contacts.db for the journal built below to load.
    ContactList earlier;
    ContactJournal journal(dir / "contacts.db", nullptr);
    earlier.SetJournal(&journal);
    earlier.Append(Row("乙公司"));
    earlier.Append(Row("甲公司"));
  }
  // 4096 bytes of 'x' are not a database, so the journal on bad.db fails when asked to load.
  ASSERT_TRUE(WriteFileAtomic(dir / "bad.db", std::string(4096, 'x')));
  ContactJournal journal(dir / "contacts.db", nullptr);
  ContactJournal unreadable(dir / "bad.db", nullptr);
  // The current run's own row; the loaded rows join it, so the list holds three rows after each
  // click.
  list.Append(Row("丙公司"));
  const std::vector<std::string> all = {"丙公司", "甲公司", "乙公司"};
  const struct {
    ContactJournal* journal;
    MessageIcon icon;
    std::string text;
  } clicks[] = {
      {&journal, MessageIcon::kInformation, Gbk("已载入上次的结果 2 条.")},
      {&journal, MessageIcon::kInformation, Gbk("没有上次的结果.")},
      {&unreadable, MessageIcon::kWarning,
       Gbk("载入失败: ") + Utf8ToGbk((dir / "bad.db").string()) + ": "},
  };
  // Clicks run in order: the first takes the two rows, the second finds none left, and the third
  // fails, so the list stays at three rows throughout.
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.text);
    list.SetJournal(click.journal);
    page.SetJournal(click.journal);
    // Messages are cleared so each click is judged by its one message; the text is compared by
    // prefix because the failure message goes on after the path.
    messages = {};
    load->trigger();
    EXPECT_EQ(Companies(), all);
    EXPECT_EQ(View()->model()->rowCount(), 3);
    ASSERT_EQ(messages.informed.size(), 1u);
    EXPECT_EQ(messages.informed[0].substr(0, click.text.size()), click.text);
    EXPECT_EQ(messages.informedIcons[0], click.icon);
    EXPECT_EQ(messages.informedTitles[0], Gbk("载入上次的结果"));
  }
  list.SetJournal(nullptr);
  page.SetJournal(nullptr);
}

TEST_F(ContactListPageTest, RowsShowAndSortByTheClickedHeader) {
  // Rows are appended out of order: "abc" shows first because ASCII bytes sort below GBK bytes in
  // the company column.
  list.Append(Row("乙公司", "0571-2"));
  list.Append(Row("甲公司", "0571-3"));
  list.Append(Row("abc", "0571-1"));
  QTableView* view = View();
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "abc");
  // The click lands 5 pixels inside the header section of column 2 (phone), which makes phone the
  // sort column.
  QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(view->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  EXPECT_EQ(list.SortColumn(), 2);
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "0571-1");
  EXPECT_EQ(view->model()->index(2, 2).data().toString(), "0571-3");
  // The new row sorts by phone, so "0571-0" puts 丙 at row 0 although it was appended last.
  list.Append(Row("丙", "0571-0"));
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::fromUtf8("丙"));
}

TEST_F(ContactListPageTest, SelectionFollowsItsRowAndDoubleClickDeletesIt) {
  list.Append(Row("bbb"));
  list.Append(Row("ccc"));
  Select(0);                // bbb
  // "aaa" sorts before "bbb" in the company column, so the selected row moves from 0 to 1 and the
  // selection has to move with it.
  list.Append(Row("aaa"));  // lands before the selected row
  ASSERT_EQ(View()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(View()->selectionModel()->selectedRows().front().row(), 1);
  // A double click: the first click's press, then the second's.
  const QPoint bbb = View()->visualRect(View()->model()->index(1, 0)).center();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, bbb);
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, bbb);
  // Only the double-clicked row, bbb, is gone.
  EXPECT_EQ(Companies(), (std::vector<std::string>{"aaa", "ccc"}));
  View()->clearSelection();
  page.DeleteSelectedRows();  // nothing selected: nothing deleted
  EXPECT_EQ(list.Size(), 2u);
  // Row 1 is now ccc, which the N2 delete action removes.
  Select(1);
  Find<QMenu>("PopupMenu2")->findChild<QAction*>("N2")->trigger();
  EXPECT_EQ(Companies(), std::vector<std::string>{"aaa"});
}

TEST_F(ContactListPageTest, CleaningCommands) {
  list.Append(Row("甲"));
  list.Append(Row("甲乙"));
  list.Append(Row("ab"));
  list.Append(Row("短电话", "1234"));
  list.Append(Row("甲乙"));
  auto trigger = [&](const char* name) {
    Find<QMenu>("PopupMenu2")->findChild<QAction*>(name)->trigger();
  };
  // N6 drops the second 甲乙, leaving four rows.
  trigger("N6");
  EXPECT_EQ(list.Size(), 4u);
  trigger("N5");
  EXPECT_EQ(list.Size(), 3u);
  trigger("N3");
  EXPECT_EQ(list.Size(), 3u);  // one Chinese character is two bytes
  // N4 works on GBK byte counts: 甲 and "ab" are two bytes each and go, while 甲乙 has four bytes and
  // stays.
  trigger("N4");
  EXPECT_EQ(Companies(), std::vector<std::string>{"甲乙"});

  // Two identical rows next to 甲乙; "去重复" keeps one of them, so three rows become two.
  list.Append(Row("x", "1", "ab"));
  list.Append(Row("x", "1", "ab"));
  Click("suiButton10");
  EXPECT_EQ(list.Size(), 2u);

  Find<QLineEdit>("suiEdit2")->setText("x");
  Click("suiButton11");  // no first word: nothing
  EXPECT_EQ(list.Size(), 2u);
  // With the first word 甲 and "保留" (keep) checked, only rows containing 甲 stay, so the x row goes.
  Find<QLineEdit>("suiEdit1")->setText(QString::fromUtf8("甲"));
  Find<QLineEdit>("suiEdit2")->setText("");
  Find<QRadioButton>("suiRadioButton2")->click();
  Click("suiButton11");
  EXPECT_EQ(Companies(), std::vector<std::string>{"甲乙"});
  Click("suiButton15");
  EXPECT_EQ(list.Size(), 0u);
}

TEST_F(ContactListPageTest, TestAddressAndForumButtonsCallTheirHooks) {
  std::vector<std::string> addresses;
  int published = 0;
  // With no hooks set, both buttons do nothing.
  Click("suiButton7");  // no hook yet: nothing
  Click("suiButton12");
  page.onTestAddress = [&](const std::string& address) { addresses.push_back(address); };
  page.onPublishToForum = [&] { ++published; };
  Find<QLineEdit>("urlLink")->setText(QString::fromUtf8(" http://x.test/?q=公司 "));
  Click("suiButton7");
  Click("suiButton12");
  // The address reaches the hook untrimmed and converted to GBK.
  EXPECT_EQ(addresses, std::vector<std::string>{Gbk(" http://x.test/?q=公司 ")});
  EXPECT_EQ(published, 1);
}

TEST_F(ContactListPageTest, CsvExportWritesTheRowsAndSaysItIsDone) {
  test::ScratchDir dir;
  // A comma in the company name and a quote in the contact field go through the CSV writer's
  // quoting, checked by comparing with ContactsToCsv.
  list.Append(Row("甲,乙", "0571-1", "王\"五"));
  list.Append(Row("", ""));
  // No save answer is scripted yet, so the dialog counts as cancelled: a file name is proposed,
  // nothing is written and nothing is said.
  Click("suiButton14");  // cancelled
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], std::filesystem::path("客户资料.csv"));
  EXPECT_TRUE(messages.informed.empty());

  dialogs.saveAnswer = dir / "out.csv";
  Click("suiButton14");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "out.csv", bytes));
  EXPECT_EQ(bytes, ContactsToCsv(ContactColumnCaptionsGbk(), list.Rows()));
  ASSERT_EQ(messages.informed.size(), 1u);
  const std::string finished = messages.informed[0];
  // The finished message starts with "转换结束!" on its own line and has three line breaks in all.
  EXPECT_EQ(finished.rfind(Gbk("转换结束!") + "\n", 0), 0u);
  EXPECT_EQ(std::count(finished.begin(), finished.end(), '\n'), 3);

  // The next proposal is the suggested name in the folder last used.
  dialogs.saveAnswer = dir / "book.xlsx";
  Click("suiButton8");
  // Each export proposes its own suggested file name in the folder of the previous save.
  EXPECT_EQ(dialogs.proposed.back(), dir / "客户资料.xlsx");
  dialogs.saveAnswer = dir / "doc.docx";
  Click("suiButton9");
  EXPECT_EQ(dialogs.proposed.back(), dir / "客户资料.docx");
  EXPECT_GT(std::filesystem::file_size(dir / "book.xlsx"), 0u);
  EXPECT_GT(std::filesystem::file_size(dir / "doc.docx"), 0u);
  EXPECT_EQ(messages.informed.size(), 3u);
  // Each export reports under its own title: csv, Excel, then Word.
  EXPECT_EQ(messages.informedTitles,
            (std::vector<std::string>{"ListView2csv", "ListView2Excel", "ListView2Doc"}));
  EXPECT_EQ(messages.informedIcons, std::vector<MessageIcon>(3, MessageIcon::kInformation));
}

// Over-long cells do not stop the spreadsheet export; its finished message says
// once how many were cut.
TEST_F(ContactListPageTest, SpreadsheetExportCutsOverLongCellsAndSaysSo) {
  test::ScratchDir dir;
  // Two cells over the limit, one in the company column by five characters and one in the phone
  // column by one; both are cut and counted.
  list.Append(Row(std::string(kXlsxCellCharacterLimit + 5, 'a').c_str(), "1"));
  list.Append(Row("b", std::string(kXlsxCellCharacterLimit + 1, '2').c_str()));
  dialogs.saveAnswer = dir / "book.xlsx";
  Click("suiButton8");
  ASSERT_EQ(messages.informed.size(), 1u);
  EXPECT_EQ(messages.informedIcons[0], MessageIcon::kInformation);
  EXPECT_EQ(messages.informed[0], ExportFinishedText(XlsxCutCellsNote(2)));
  // The note gives the count of cut cells (2) together with the limit of 32767 characters.
  EXPECT_NE(messages.informed[0].find(Gbk("有 2 个单元格超过 32767 个字符")), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "book.xlsx"));
}

TEST_F(ContactListPageTest, AFailedExportSaysSoWithThePath) {
  test::ScratchDir dir;
  list.Append(Row("甲"));
  // The folder "missing" does not exist, so writing fails and the warning names the file instead
  // of saying the conversion finished.
  dialogs.saveAnswer = dir / "missing" / "out.csv";
  Click("suiButton14");
  ASSERT_EQ(messages.informed.size(), 1u);
  EXPECT_NE(messages.informed[0].find("out.csv"), std::string::npos);
  EXPECT_EQ(messages.informed[0].find(Gbk("转换结束!")), std::string::npos);
  EXPECT_EQ(messages.informedTitles[0], "ListView2csv");
  EXPECT_EQ(messages.informedIcons[0], MessageIcon::kWarning);
}

TEST_F(ContactListPageTest, ExportsReadTheCurrentColumnWidths) {
  // Column 3 (mobile) is shown at 80 by default; after resizing, the layout reports 26, so exports
  // read the live header rather than the defaults.
  View()->horizontalHeader()->resizeSection(3, 26);
  const ContactTableLayout layout = page.TableLayout();
  ASSERT_EQ(layout.widths.size(), 10u);
  EXPECT_EQ(layout.widths[3], 26);
  std::vector<std::string> captions;
  for (const auto& column : kColumnsAsShown) captions.push_back(Gbk(column.first));
  EXPECT_EQ(layout.captions, captions);
  // The layout also carries the view's font name, which must not be empty.
  EXPECT_FALSE(layout.fontName.empty());
}

}  // namespace
}  // namespace sarvex
