// Rows harvested in the window outlast the program being killed: a program
// started later on the same data folder loads them back with their sources.
// The killed program is journal_crash_child, beside this test program.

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

#include "app/harvest_region.h"
#include "app/main_window.h"
#include "common/codepage.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"
#include "tests/lists/journal_crash_program.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex {
namespace {

using test::kFolderVariable;
using test::Program;
using test::SortedRowLines;
namespace fs = std::filesystem;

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

TEST(ContactJournalCrash, RowsHarvestedBeforeAKillComeBackWithTheirSources) {
  test::ScratchDir dir;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kFolderVariable, QString::fromStdString(dir.path().string()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationDirPath() + "/journal_crash_child", {});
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
