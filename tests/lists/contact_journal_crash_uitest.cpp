// Rows harvested in the window outlast the program being killed: a program
// started later on the same data folder loads them back with their sources.
// The killed program is this test program run again as a child, with only
// the child's test enabled.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "common/codepage.h"
#include "harvest/harvest_region.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"
#include "support/fake_browser.h"
#include "support/fixtures.h"
#include "support/recording_messages.h"

namespace sarvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "SARVEX_JOURNAL_CRASH_FOLDER";
constexpr const char* kChildTest = "ContactJournalCrash.DISABLED_HarvestsAndWaitsToBeKilled";

// One start of the program on `folder`, with fake browsers.
struct Program {
  explicit Program(const fs::path& folder) {
    fs::create_directories(folder / "tmp");
    MainWindowSetup setup;
    setup.paths = {folder / "settings.db", folder / "data", folder / "tmp"};
    setup.browserFactory = &browsers;
    setup.messages = &messages;
    window = std::make_unique<TFMain>(std::move(setup));
    window->show();
    QApplication::processEvents();
  }
  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  ContactList& Contacts() const { return window->Harvest().Contacts(); }

  test::FakeBrowserFactory browsers;
  test::RecordingMessages messages;
  std::unique_ptr<TFMain> window;
};

// Row `row` of the list with its source, as hexadecimal digits on one line.
std::string RowLine(const ContactList& list, std::size_t row) {
  std::string text;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    text += list.Field(row, f);
    text += '\x1f';
  }
  if (const HarvestSource* source = list.SourceOf(row)) text += DescribeSource(*source);
  std::string line;
  for (const unsigned char c : text) {
    line += "0123456789abcdef"[c >> 4];
    line += "0123456789abcdef"[c & 15];
  }
  return line;
}

std::vector<std::string> SortedRowLines(const ContactList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Size(); ++i) lines.push_back(RowLine(list, i));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The rows in the journal's file, as another program sees them; -1 before the
// file has its table.
long long CommittedRows(const fs::path& file) {
  sqlite3* db = nullptr;
  long long rows = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM contact", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
      rows = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  return rows;
}

// The child: harvests two engines' result pages and rows of a crawl page,
// prints the rows, and waits to be killed.
TEST(ContactJournalCrash, DISABLED_HarvestsAndWaitsToBeKilled) {
  const QByteArray folder = qgetenv(kFolderVariable);
  ASSERT_FALSE(folder.isEmpty());
  Program program(folder.toStdString());
  program.Find<QCheckBox>("cbAll")->click();
  PageSnapshot page;
  page.address = "http://e1.test/s?p=x";
  page.bodyText = test::LoadFixture("harvest_marker_yahoo.txt");
  page.bodyHtml = "<p>page</p>";
  program.browsers.ForPage("t1")->LoadDocument(page);
  page.address = "http://e11.test/s?q=x";
  page.bodyText.clear();
  page.bodyHtml = test::LoadFixture("harvest_marker_listing.html");
  program.browsers.ForPage("t11")->LoadDocument(page);
  HarvestSource crawl;
  crawl.kind = HarvestSourceKind::Crawl;
  crawl.address = Gbk("http://c.test/公司/");
  crawl.keyword = Gbk("五金");
  crawl.time = 1'700'000'000;
  for (const char* company : {"甲贸易有限公司", "乙五金厂"}) {
    ContactRecord record;
    record.Company = Gbk(company);
    record.Phone = "0571-88886666";
    program.Contacts().Append(record, &crawl);
  }
  const ContactList& list = program.Contacts();
  for (std::size_t i = 0; i < list.Size(); ++i) std::cout << "row " << RowLine(list, i) << "\n";
  std::cout << "harvested " << list.Size() << std::endl;
  for (;;) pause();
}

TEST(ContactJournalCrash, RowsHarvestedBeforeAKillComeBackWithTheirSources) {
  test::ScratchDir dir;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kFolderVariable, QString::fromStdString(dir.path().string()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=") + kChildTest, "--gtest_also_run_disabled_tests"});
  // Bounds for a slow, busy machine; each wait ends as soon as its event comes.
  const QDeadlineTimer deadline(std::chrono::minutes(2));
  std::vector<std::string> rows;
  std::size_t harvested = 0;
  while (harvested == 0 && child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    child.waitForReadyRead(1000);
    while (child.canReadLine()) {
      const std::string line = child.readLine().trimmed().toStdString();
      if (line.starts_with("row ")) rows.push_back(line.substr(4));
      if (line.starts_with("harvested ")) harvested = std::stoul(line.substr(10));
    }
  }
  ASSERT_GT(harvested, 2u) << "the child harvested nothing";
  ASSERT_EQ(rows.size(), harvested);
  std::sort(rows.begin(), rows.end());

  // Killed once its rows are in the file, with no close step run.
  const fs::path file = dir / "data" / kContactJournalFileName;
  while (CommittedRows(file) != static_cast<long long>(harvested) && !deadline.hasExpired()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(CommittedRows(file), static_cast<long long>(harvested));
  kill(static_cast<pid_t>(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  Program restarted(dir.path());
  EXPECT_EQ(restarted.Contacts().Size(), 0u);
  restarted.Find<QMenu>("PopupMenu2")->findChild<QAction*>("N8")->trigger();
  ASSERT_EQ(restarted.messages.informed.size(), 1u);
  EXPECT_EQ(restarted.messages.informed[0],
            Gbk("已载入上次的结果 ") + std::to_string(harvested) + Gbk(" 条."));
  EXPECT_EQ(SortedRowLines(restarted.Contacts()), rows);
  EXPECT_EQ(restarted.Find<QTableView>("LVUsers")->model()->rowCount(),
            static_cast<int>(harvested));
}

}  // namespace
}  // namespace sarvex
