#include "browser/ui/webengine_browser.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "browser/ui/page_scripts.h"
#include "browser/ui/silent_page.h"
#include "browser/ui/webengine_profile_source.h"
#include "common/load_failure_words.h"
#include "common/ui/qt_text.h"

namespace sarvex {

namespace {

// Our scripts run beside the page's own, so a page cannot change what they see
// of the language (JSON, String) or find them.
constexpr quint32 kScriptWorld = QWebEngineScript::ApplicationWorld;

// The empty page an engine starts on, named so that its events are told from
// those of any page asked for.
QUrl EngineStartPage() { return QUrl(QStringLiteral("about:blank#engine-start")); }

}  // namespace

QString LoadErrorText(bool httpStatus, int code, const QString& text) {
  // For a status the engine gives the text of its own error page, markup and
  // all: the status's number says it.
  if (httpStatus) {
    return QString::fromUtf8(HttpStatusWords(code)) + QStringLiteral(" (HTTP %1)").arg(code);
  }
  const QString engineCode = text.isEmpty() ? QString::number(code) : text;
  return QString::fromUtf8(NetErrorWords(code)) + QStringLiteral(" (") + engineCode +
         QLatin1Char(')');
}

QString LoadErrorText(const QWebEngineLoadingInfo& info) {
  return LoadErrorText(info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain,
                       info.errorCode(), info.errorString());
}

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
    if (info.url() == EngineStartPage()) {
      if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) EngineStarted();
      return;
    }
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus: {
        ++loads_;
        hoveredLink_.clear();  // the links hovered belong to the page being left
        std::weak_ptr<char> alive = lifetime_;
        RaiseStatusText(QStringLiteral("正在打开 ") + info.url().toString());
        if (alive.expired()) return;
        Raise([&] {
          if (auto handler = onLoadStarted) handler(*this);
        });
        break;
      }
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        LoadFinished();
        break;
      case QWebEngineLoadingInfo::LoadFailedStatus:
        // A server's own error page is a document like any other. An address
        // that cannot be loaded at all never completes: the engine's error page
        // is not the site's and must not be harvested.
        if (info.isErrorPage()) {
          LoadFailed(PageFailure::Unreachable, LoadErrorText(info));
        } else {
          LoadFinished(info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                           ? info.errorCode()
                           : 0);
        }
        break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Replaced by another navigation or stopped: no document completed.
        break;
    }
  });
  // A navigation that turns into a download stops without a document; nothing
  // is downloaded, and the user hears why no page came.
  connect(profile_->Profile(), &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            if (download->page() != page_) return;
            download->cancel();
            LoadFailed(PageFailure::Download, QStringLiteral("网址给出的是下载文件，不是网页"));
          });
  // A page too big for the engine's own process ends that process: whatever was
  // under way gives no document, and the user hears why.
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            if (OnEngineStartPage()) {
              EngineStarted();  // the page asked for starts the engine again
              return;
            }
            ++loads_;  // answers still due from the ended process are dropped
            LoadFailed(PageFailure::Unreadable,
                       QStringLiteral("浏览器的页面进程意外结束（%1）").arg(code));
          });
  connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
    if (OnEngineStartPage()) return;
    Raise([&] {
      if (auto handler = onProgressChange) handler(*this, progress, 100);
    });
  });
  connect(page_, &QWebEnginePage::titleChanged, this, [this] {
    if (OnEngineStartPage()) return;
    Raise([&] {
      if (auto handler = onPropertyChange) handler(*this, "title");
    });
  });
  connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& address) {
    if (address == hoveredLink_) return;
    hoveredLink_ = address;
    RaiseStatusText(address);
  });
}

void WebEngineBrowser::Navigate(std::string_view address) {
  MakeView();
  navigated_ = true;
  // Answers still due for the page being left are dropped: whoever asked for
  // this address must not get that page for it. The engine's own start of the
  // new load can come after them, or not at all when it replaces a load.
  ++loads_;
  const QUrl url = NavigationUrl(FromGbk(address));
  // A load that replaces one still under way raises no load started of its
  // own: the page asked for waits until the engine's empty page is in.
  if (startingEngine_ || afterEngineStart_) {
    afterEngineStart_ = url;
    return;
  }
  page_->load(url);
}

void WebEngineBrowser::StartEngine() {
  if (startingEngine_) return;  // engine started follows
  if (view_) {
    Raise([&] {
      if (auto handler = onEngineStarted) handler(*this);
    });
    return;
  }
  MakeView();
  startedAhead_ = startingEngine_ = true;
  page_->load(EngineStartPage());
}

bool WebEngineBrowser::OnEngineStartPage() const {
  return startingEngine_ || (startedAhead_ && !navigated_);
}

void WebEngineBrowser::EngineStarted() {
  if (!startingEngine_) return;
  startingEngine_ = false;
  if (afterEngineStart_) {
    // Not from inside the engine's own report of the empty page. The page last
    // asked for by then loads.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (auto url = std::exchange(afterEngineStart_, std::nullopt)) page_->load(*url);
        },
        Qt::QueuedConnection);
  }
  Raise([&] {
    if (auto handler = onEngineStarted) handler(*this);
  });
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
  if (page_)
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allow);
}

void WebEngineBrowser::LoadFinished(int httpStatus) {
  std::weak_ptr<char> alive = lifetime_;
  const quint64 load = loads_;
  RaiseStatusText(QStringLiteral("完成"));
  // A status handler destroyed this browser or sent it elsewhere.
  if (alive.expired() || load != loads_) return;
  // Answers for an earlier load are dropped: the page has moved on and its own
  // completion follows.
  auto run = [this, alive, load](const QString& script,
                                 std::function<void(const QVariant&)> answer) {
    if (alive.expired() || load != loads_) return;
    page_->runJavaScript(script, kScriptWorld,
                         [this, alive, load, answer = std::move(answer)](const QVariant& value) {
                           if (!alive.expired() && load == loads_) answer(value);
                         });
  };
  // The last answer arrives inside a task of the engine's, which runs no other
  // task of its own until it returns: handlers that harvest for long and let
  // events run meanwhile would hold every other page still. They run once the
  // answer has returned.
  SnapshotReader::Read(
      run, hideScrollBars_, FromGbk(ResultBlockSelectors()), snapshotSizes_,
      [this, alive, load, httpStatus](std::optional<PageSnapshot> page, const QString& problem) {
        auto deliver = [this, alive, load, httpStatus, page = std::move(page), problem]() mutable {
          if (alive.expired() || load != loads_) return;
          if (page) {
            page->httpStatus = httpStatus;
            DocumentRead(std::make_shared<const PageSnapshot>(std::move(*page)));
          } else {
            LoadFailed(PageFailure::Unreadable, problem);
          }
        };
        QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
      });
}

void WebEngineBrowser::LoadFailed(PageFailure failure, const QString& reason) {
  document_.reset();
  std::weak_ptr<char> alive = lifetime_;
  RaiseStatusText((failure == PageFailure::Unreadable ? QStringLiteral("网页已打开，但无法读取：")
                                                      : QStringLiteral("无法打开网页：")) +
                  reason);
  if (alive.expired()) return;
  const std::string gbk = ToGbk(reason);
  Raise([&] {
    if (auto handler = onLoadFailed) handler(*this, failure, gbk);
  });
}

void WebEngineBrowser::DocumentRead(std::shared_ptr<const PageSnapshot> page) {
  // Kept by this call while the handlers run: they may navigate, replacing
  // document_, and still read the page they were given.
  document_ = page;
  Raise([&] {
    if (auto handler = onDocumentComplete) handler(*this, *page);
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
