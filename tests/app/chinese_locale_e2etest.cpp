// Qt's own texts and the engine's own pages are Chinese whatever the system's
// locale. Each test runs in a process of its own, so the engine starts here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "app/chinese_locale.h"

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

}  // namespace
}  // namespace sarvex::test
