// Qt's own texts and the engine's own pages are Chinese whatever the system's
// locale. Each test runs in a process of its own, so the engine starts here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <filesystem>
#include <fstream>

#include "app/chinese_locale.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

TEST(ChineseLocale, QtButtonsAndTheEnginesErrorPagesAreChinese) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(UseChineseLocale(*QCoreApplication::instance()));

  QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("是")))
      << box.button(QMessageBox::Yes)->text().toStdString();
  EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QString::fromUtf8("否")));

  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl refused(QString("http://127.0.0.1:%1/").arg(closed.serverPort()));
  closed.close();
  QWebEngineProfile profile;  // off the record
  QWebEnginePage page(&profile);
  QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
  page.load(refused);
  ASSERT_TRUE(finished.wait(60000));
  QString text;
  bool got = false;
  page.toPlainText([&](const QString& plain) {
    text = plain;
    got = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return got; }, 30000));
  EXPECT_TRUE(text.contains(QString::fromUtf8("无法访问"))) << text.toStdString();
}

struct ProgramRun {
  int status = -1;
  QString out;
  QString err;
};

// Runs a program of the build's with an English system locale around it.
ProgramRun RunProgram(const QString& name, const QStringList& args, int runMs,
                      const QString& home = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LANG", "en_US.UTF-8");
  env.insert("LC_ALL", "en_US.UTF-8");
  if (!home.isEmpty()) {
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
  }
  process.setProcessEnvironment(env);
  process.start(QCoreApplication::applicationDirPath() + "/" + name, args);
  ProgramRun run;
  if (!process.waitForStarted(30000)) return run;
  if (!process.waitForFinished(runMs)) {
    process.terminate();  // the program ends on SIGTERM as on a close
    process.waitForFinished(30000);
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The file dialog's list: its types, sizes and dates Chinese, on a system
// whose locale is English.
TEST(ChineseLocale, TheFileDialogsListIsChinese) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::ofstream(dir / "small.txt") << "12345";
  const ProgramRun run =
      RunProgram("chinese_file_list_child", {QString::fromStdString(dir.path().string())}, 60000);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
  const QStringList folder = lines[0].split('|');
  const QStringList file = lines[1].split('|');
  ASSERT_EQ(folder.size(), 4);
  ASSERT_EQ(file.size(), 4);
  EXPECT_EQ(folder[0], "folder");
  EXPECT_EQ(folder[2], QString::fromUtf8("文件夹"));
  EXPECT_EQ(file[0], "small.txt");
  EXPECT_EQ(file[1], QString::fromUtf8("5 字节"));
  const QString year = QString::number(QDate::currentDate().year());
  // "2026/12/13 15:53", not "13 Dec 2026 15:53:45".
  EXPECT_TRUE(file[3].startsWith(year + "/")) << file[3].toStdString();
  for (const QString& line : lines) {
    for (const char* english : {"Folder", "bytes", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                "Aug", "Sep", "Oct", "Nov", "Dec"}) {
      EXPECT_FALSE(line.contains(english)) << line.toStdString();
    }
  }
}

// The engine's report on its own set-up is not printed at every start; with
// --verbose it is.
TEST(ChineseLocale, TheEnginesSetUpReportOnlyWithVerbose) {
  ScratchDir dir;
  const QString home = QString::fromStdString(dir.path().string());
  ProgramRun run = RunProgram("sarvex", {}, 8000, home);
  EXPECT_FALSE(run.err.contains("qt.webenginecontext")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("GL Type")) << run.err.toStdString();
  run = RunProgram("sarvex", {"--verbose"}, 8000, home);
  EXPECT_TRUE(run.err.contains("GL Type")) << run.err.toStdString();
}

}  // namespace
}  // namespace sarvex::test
