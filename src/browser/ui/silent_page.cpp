#include "browser/ui/silent_page.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>

namespace sarvex {

namespace {

// The question Qt puts through javaScriptConfirm when a page asks before being
// left (beforeunload).
QString LeavePageQuestion() {
  return QCoreApplication::translate(
      "QWebEnginePage",
      "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

}  // namespace

SilentPage::SilentPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl&, QAuthenticator* authenticator) {
            if (silent_) *authenticator = QAuthenticator();  // a null authenticator cancels
          });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [this](const QUrl&, QAuthenticator* authenticator, const QString&) {
            if (silent_) *authenticator = QAuthenticator();
          });
  connect(this, &QWebEnginePage::certificateError, this,
          [this](const QWebEngineCertificateError& error) {
            if (!silent_) return;
            QWebEngineCertificateError refused = error;
            refused.rejectCertificate();
          });
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            if (silent_) setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  // The view is the only place a page can be shown, so a page the user asks to
  // open in a new window opens here instead. Windows a script opens by itself
  // (pop-ups) are not followed.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) {
            const QUrl address = request.requestedUrl();
            if (request.isUserInitiated() && address.isValid() && !address.isEmpty() &&
                address.scheme() != QLatin1String("about")) {
              load(address);
            }
          });
}

void SilentPage::SetSilent(bool silent) { silent_ = silent; }

void SilentPage::javaScriptAlert(const QUrl& origin, const QString& message) {
  if (!silent_) QWebEnginePage::javaScriptAlert(origin, message);
}

bool SilentPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  if (!silent_) return QWebEnginePage::javaScriptConfirm(origin, message);
  // "No" to a page's own questions, but a page cannot keep the program from
  // navigating away from it.
  return message == LeavePageQuestion();
}

bool SilentPage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                  const QString& defaultValue, QString* result) {
  if (!silent_) return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
  return false;
}

void SilentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int line, const QString& source) {
  // Script errors of silent pages are nobody's business.
  if (!silent_) QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

QStringList SilentPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                    const QStringList& acceptedMimeTypes) {
  if (silent_) return {};
  return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

QWebEnginePage* SilentPage::createWindow(WebWindowType) {
  // Handled by newWindowRequested: no second page is ever made.
  return nullptr;
}

}  // namespace sarvex
