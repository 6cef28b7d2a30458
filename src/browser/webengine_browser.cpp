#include "browser/webengine_browser.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "browser/page_scripts.h"
#include "browser/silent_page.h"
#include "browser/webengine_profile_source.h"
#include "common/qt_text.h"

namespace sarvex {

namespace {

// Our scripts run beside the page's own, so a page cannot change what they see
// of the language (JSON, String) or find them.
constexpr quint32 kScriptWorld = QWebEngineScript::ApplicationWorld;

}  // namespace

QUrl NavigationUrl(const QString& address) {
  const QString text = address.trimmed();
  if (text.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(text);
  const QUrl url(text, QUrl::TolerantMode);
  if (url.scheme().isEmpty()) return QUrl::fromUserInput(text);
  return url;
}

WebEngineBrowser::WebEngineBrowser(std::shared_ptr<WebEngineProfileSource> profile, QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

WebEngineBrowser::~WebEngineBrowser() {
  lifetime_.reset();
  if (!view_) return;
  QObject::disconnect(page_, nullptr, this, nullptr);
  if (raising_ == 0) {
    delete view_;  // the page with it, before the profile may go
    return;
  }
  // Destroyed by a handler of one of the page's own events: the page is still
  // at work further up the stack, so it goes once that is over, keeping the
  // profile until then.
  view_->hide();
  view_->setParent(nullptr);
  QObject::connect(view_, &QObject::destroyed, [keep = profile_] {});
  view_->deleteLater();
}

void WebEngineBrowser::MakeView() {
  if (view_) return;
  view_ = new QWebEngineView(this);
  page_ = new SilentPage(profile_->Profile(), view_);
  page_->SetSilent(silent_);
  if (hideScrollBars_) page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                  localPagesReachWeb_);
  view_->setPage(page_);
  layout()->addWidget(view_);

  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        ++loads_;
        RaiseStatusText(QStringLiteral("正在打开 ") + info.url().toString());
        break;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        LoadFinished();
        break;
      case QWebEngineLoadingInfo::LoadFailedStatus:
        // A server's own error page is a document like any other. An address
        // that cannot be loaded at all never completes: the engine's error page
        // is not the site's and must not be harvested.
        if (info.isErrorPage()) {
          LoadFailed();
        } else {
          LoadFinished();
        }
        break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Replaced by another navigation or stopped: no document completed.
        break;
    }
  });
  connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
    Raise([&] {
      if (auto handler = onProgressChange) handler(*this, progress, 100);
    });
  });
  connect(page_, &QWebEnginePage::titleChanged, this, [this] {
    Raise([&] {
      if (auto handler = onPropertyChange) handler(*this, "title");
    });
  });
  connect(page_, &QWebEnginePage::linkHovered, this,
          [this](const QString& address) { RaiseStatusText(address); });
}

void WebEngineBrowser::Navigate(std::string_view address) {
  MakeView();
  page_->load(NavigationUrl(FromGbk(address)));
}

void WebEngineBrowser::SetSilent(bool silent) {
  silent_ = silent;
  if (page_) page_->SetSilent(silent);
}

void WebEngineBrowser::ClickElementsByText(std::string_view text) {
  if (!page_ || !document_) return;
  page_->runJavaScript(ClickByTextScript(FromGbk(text)), kScriptWorld);
}

void WebEngineBrowser::HideScrollBars() {
  hideScrollBars_ = true;
  if (!page_) return;
  page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  if (document_) page_->runJavaScript(HideScrollBarsScript(), kScriptWorld);
}

void WebEngineBrowser::SetLocalPagesReachWeb(bool allow) {
  localPagesReachWeb_ = allow;
  if (page_) page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allow);
}

void WebEngineBrowser::LoadFinished() {
  std::weak_ptr<char> alive = lifetime_;
  RaiseStatusText(QStringLiteral("完成"));
  if (alive.expired()) return;  // a status handler destroyed this browser
  const quint64 load = loads_;
  page_->runJavaScript(SnapshotScript(hideScrollBars_), kScriptWorld,
                       [this, alive, load](const QVariant& answer) {
                         if (!alive.expired()) DocumentRead(answer, load);
                       });
}

void WebEngineBrowser::LoadFailed() {
  document_.reset();
  RaiseStatusText(QStringLiteral("完成"));
}

void WebEngineBrowser::DocumentRead(const QVariant& answer, quint64 load) {
  if (load != loads_) return;  // the page has moved on; its own completion follows
  std::optional<PageSnapshot> snapshot = ReadSnapshot(answer);
  if (!snapshot) return;
  document_ = *snapshot;
  Raise([&] {
    if (auto handler = onDocumentComplete) handler(*this, *snapshot);
  });
}

void WebEngineBrowser::RaiseStatusText(const QString& text) {
  const std::string gbk = ToGbk(text);
  Raise([&] {
    if (auto handler = onStatusTextChange) handler(*this, gbk);
  });
}

void WebEngineBrowser::Raise(const std::function<void()>& call) {
  // Handlers are copied before being called (they may replace themselves) and
  // may destroy this browser: nothing of it is touched afterwards unless it lives.
  std::weak_ptr<char> alive = lifetime_;
  ++raising_;
  call();
  if (!alive.expired()) --raising_;
}

}  // namespace sarvex
