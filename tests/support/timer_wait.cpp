/*
 * Blocks in a nested event loop until a longer precise timer fires.
 */
#include "tests/support/timer_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace sarvex::test {

void WaitPastInterval(const QTimer& timer) {
  QEventLoop loop;
  QTimer past;
  past.setTimerType(Qt::PreciseTimer);
  past.setSingleShot(true);
  QObject::connect(&past, &QTimer::timeout, &loop, &QEventLoop::quit);
  // For an interval of 1000 ms this waits 1000 + 100 + 1 = 1101 ms; by integer division a 5 ms
  // interval waits 6 ms.
  past.start(timer.interval() + timer.interval() / 10 + 1);
  loop.exec();
}

}  // namespace sarvex::test
