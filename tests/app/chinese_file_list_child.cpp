// Lists a folder as Qt's file dialog does (its file system model), with the
// program's locale set up as its main() sets it up: one line a file, its name,
// size, type and date separated by "|". For chinese_locale_e2etest.
#include <QApplication>
#include <QFileSystemModel>
#include <QTest>
#include <cstdio>

#include "app/chinese_locale.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sarvex::UseChineseSystemLocale();
  QApplication app(argc, argv);
  if (!sarvex::UseChineseLocale(app)) return 3;
  QFileSystemModel model;
  bool loaded = false;
  QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
  const QModelIndex root = model.setRootPath(QString::fromLocal8Bit(argv[1]));
  if (!QTest::qWaitFor([&] { return loaded; }, 20000)) return 4;
  // Sizes and types may come a moment after the names.
  QTest::qWait(300);
  for (int row = 0; row < model.rowCount(root); ++row) {
    QStringList cells;
    for (int column = 0; column < 4; ++column) {
      cells << model.data(model.index(row, column, root)).toString();
    }
    std::printf("%s\n", cells.join('|').toUtf8().constData());
  }
  return 0;
}
