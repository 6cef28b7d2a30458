/*
 * Delivers each event through Guarded; handled stays false unless the handler returns normally.
 */
#include "app/guarded_application.h"

#include "common/error_guard.h"

namespace sarvex {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guarded("event handler", [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace sarvex
