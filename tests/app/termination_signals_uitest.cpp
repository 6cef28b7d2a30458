// A termination signal that comes while a start-up message box is on screen:
// the box closes, the window's set-up finishes as it would, and the program
// does not go on to run its window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

#include "app/termination_signals.h"
#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

TEST(TerminationSignals, ASignalWhileAStartUpMessageIsOnScreenEndsTheProgram) {
  ExitEventLoopOnTerminationSignals();
  MainWindowHarness h;
  // The settings store cannot be made: its message box opens during set-up.
  ASSERT_TRUE(WriteFileAtomic(h.dir / "config", "a file where the folder should be"));
  MainWindowSetup setup = h.Setup();
  setup.messages = nullptr;  // the window's own message boxes
  // The first timer to fire runs in the box's loop, the only one running.
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  const MainWindow window(std::move(setup));
  // Had the main loop run, this would end it with 99.
  QTimer::singleShot(3000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(RunEventLoopUnlessTerminated(), 0);
  // The ended loops are left for the next test to run afresh.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace
}  // namespace sarvex::test
