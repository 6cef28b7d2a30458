#pragma once
// The application object: an error that escapes any event handler, timer or
// browser event ends only that handler and is discarded; the program goes on.

#include <QApplication>

namespace sarvex {

class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sarvex
