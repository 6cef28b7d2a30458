// Saves a picture of the main window on each page of its upper page control,
// after a search of all engines against the fixture server, for people to look
// at: <folder>/<index>-<page>.png. Run by scripts/screenshot.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include "window_session.h"

namespace {

// True when the widget shows more than one colour: a browser that has just
// become visible is blank until its first frame arrives.
bool Painted(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("Sarvex");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  sarvex::bench::InitLikeMain();
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(folder);

  sarvex::bench::WindowSession session;
  sarvex::MainWindow& window = session.Window();
  window.show();
  if (!session.SearchAll(QString::fromUtf8("有限公司"), 120000)) {
    std::fprintf(stderr, "window_screenshots: the engine pages did not complete\n");
    return 1;
  }
  QTabWidget* pages = window.UpperPages();
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QWidget* page = pages->widget(i);
    sarvex::test::WaitUntil([page] { return Painted(page); }, 10000);
    const QString file =
        QString("%1/%2-%3.png").arg(folder).arg(i, 2, 10, QChar('0')).arg(page->objectName());
    if (!window.grab().save(file)) {
      std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(file));
      return 1;
    }
    std::printf("%s\n", qPrintable(file));
  }
  return 0;
}
