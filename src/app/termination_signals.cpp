/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the interface thread. The handler writes one
 * byte into a socket pair, and a QSocketNotifier on the other end reads it in the event loop and
 * runs the stored callback. The exit variant also records the request, which
 * RunEventLoopUnlessTerminated checks before starting exec.
 */
#include "app/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace sarvex {
namespace {

int signalPipe[2] = {-1, -1};
bool terminationRequested = false;  // the interface thread's
std::function<void()> onTermination;  // the interface thread's

// Only async-signal-safe work here: one byte into the pipe the event loop watches.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

void WatchTerminationSignals() {
  // Later calls only replace the callback; the socket pair and the handlers are set up once.
  if (signalPipe[0] >= 0) return;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier =
      new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(signalPipe[0], &byte, 1);
    onTermination();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Calls interrupted by the signal are resumed instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

}  // namespace

void ExitEventLoopOnTerminationSignals() {
  onTermination = [] {
    terminationRequested = true;
    QCoreApplication::exit(0);
  };
  WatchTerminationSignals();
}

void CallOnTerminationSignals(std::function<void()> handler) {
  onTermination = std::move(handler);
  WatchTerminationSignals();
}

int RunEventLoopUnlessTerminated() { return terminationRequested ? 0 : QCoreApplication::exec(); }

}  // namespace sarvex
