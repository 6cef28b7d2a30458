// Sarvex: one keyword to many search engines, every result page harvested.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sarvex");
  QLabel window(QString::fromUtf8("Sarvex"));
  window.resize(804, 566);
  window.show();
  return QApplication::exec();
}
