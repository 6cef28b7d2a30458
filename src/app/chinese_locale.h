#pragma once
// The program speaks Chinese whatever the system's locale: Qt's own texts (the
// file dialogs, the buttons of message boxes) come from Qt's Chinese
// translations, sizes and dates in Qt's lists (the file dialog's) are written
// the Chinese way, and the browser engine shows its own pages (such as "this
// site cannot be reached") in Chinese.

class QCoreApplication;

namespace sarvex {

// Call before the application object exists: makes Chinese (China) the locale
// Qt takes for the system's, which the file dialog's sizes and dates follow.
void UseChineseSystemLocale();

// Call once the application object exists and before the first browser is made.
// False when Qt's Chinese translations are not installed: Qt's texts then stay
// English.
bool UseChineseLocale(QCoreApplication& app);

}  // namespace sarvex
