#pragma once
// A web page that, while silent, never opens a dialog: alerts are swallowed,
// confirms and prompts answered "no", authentication and certificate questions
// refused, file choosers given nothing. When not silent it behaves as Qt's own.

#include <QWebEnginePage>

namespace sarvex {

class SilentPage : public QWebEnginePage {
 public:
  SilentPage(QWebEngineProfile* profile, QObject* parent);

  void SetSilent(bool silent);
  bool Silent() const { return silent_; }

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  bool silent_ = false;
};

}  // namespace sarvex
