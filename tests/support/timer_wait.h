#pragma once
// Waiting out a timer of the program: a "nothing happened" check made after it
// would have fired, ordered by the event loop rather than by a guessed pause.

class QTimer;

namespace sarvex::test {

// Lets events run until a timer with `timer`'s interval, started now, has
// surely timed out: a precise timer a tenth longer fires after it (coarse
// timers are late by at most 5%).
void WaitPastInterval(const QTimer& timer);

}  // namespace sarvex::test
