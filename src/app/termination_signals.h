#pragma once
// A program asked to end by a signal (SIGTERM, SIGINT, SIGHUP: logout, Ctrl+C,
// a closed terminal) leaves its event loop in order, as the tray's "关闭" does,
// so that the run's temporary page files are removed on the way out.

#include <functional>

namespace sarvex {

// Call once, on the interface thread, after the application object exists.
void ExitEventLoopOnTerminationSignals();

// Instead of leaving the event loop, runs `handler` on the interface thread at
// each termination signal (sarvex-harvest's crawl ends in its own order). The
// same once-only call.
void CallOnTerminationSignals(std::function<void()> handler);

// The application's main event loop, unless a termination signal has come
// already: one that came while a start-up message box was on screen ended that
// box's loop, and the program must not go on to open its window. The loop's
// exit code, or 0.
int RunEventLoopUnlessTerminated();

}  // namespace sarvex
