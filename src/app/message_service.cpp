/*
 * Shows the service's GBK texts in modal Qt boxes over the owner window.
 */
#include "app/message_service.h"

#include <QApplication>
#include <QMessageBox>

#include "common/qt_text.h"

namespace sarvex {

void BoxMessageService::Inform(std::string_view text) {
  QMessageBox::information(owner_, QApplication::applicationName(), FromGbk(text));
}

bool BoxMessageService::Ask(std::string_view title, std::string_view text) {
  // Any answer but Yes gives false.
  return QMessageBox::question(owner_, FromGbk(title), FromGbk(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace sarvex
