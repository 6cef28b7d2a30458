/*
 * Shows MessageService's messages and questions as modal Qt message boxes over the owner, turning
 * the GBK titles and texts into QString.
 */
#include "common/ui/message_service.h"

#include <QApplication>
#include <QMessageBox>

#include "common/ui/qt_text.h"

namespace sarvex {

void BoxMessageService::Tell(MessageIcon icon, std::string_view title, std::string_view text) {
  // Only Tell falls back to the application's name; Ask shows an empty title as it is.
  const QString caption = title.empty() ? QApplication::applicationName() : FromGbk(title);
  if (icon == MessageIcon::kWarning) {
    QMessageBox::warning(owner_, caption, FromGbk(text));
  } else {
    QMessageBox::information(owner_, caption, FromGbk(text));
  }
}

bool BoxMessageService::Ask(std::string_view title, std::string_view text) {
  return QMessageBox::question(owner_, FromGbk(title), FromGbk(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace sarvex
