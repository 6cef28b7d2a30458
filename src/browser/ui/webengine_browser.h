#pragma once
// The embedded browser on Qt WebEngine. The engine view, and with it a renderer
// process, is made on the first navigation or when the engine is started ahead
// of it: browsers that never show a page cost nothing.

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "browser/ui/snapshot_reader.h"
#include "common/browser.h"

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace sarvex {

class SilentPage;
class WebEngineProfileSource;

class WebEngineBrowser : public QWidget, public Browser {
 public:
  WebEngineBrowser(std::shared_ptr<WebEngineProfileSource> profile, QWidget* parent);
  ~WebEngineBrowser() override;

  void Navigate(std::string_view address) override;
  // Makes the engine view on an empty page, which starts a renderer process
  // that the first navigation then takes over. A page asked for before the
  // empty page is in loads once it is, and engine started is raised then.
  void StartEngine() override;
  void SetSilent(bool silent) override;
  bool Silent() const override { return silent_; }
  std::optional<PageSnapshot> Document() const override {
    return document_ ? std::optional<PageSnapshot>(*document_) : std::nullopt;
  }
  void ClickElementsByText(std::string_view text) override;
  void HideScrollBars() override;
  void SetLocalPagesReachWeb(bool allow) override;

  // How much of a page is read per script call (tests read in small slices).
  void SetSnapshotSizes(const SnapshotSizes& sizes) { snapshotSizes_ = sizes; }

  // Whether the engine view has been made (it is on the first navigation).
  bool HasRenderer() const { return view_ != nullptr; }

 private:
  void MakeView();
  // Whether the engine's events without an address (progress, title, an ended
  // renderer) are the empty page's it was started on.
  bool OnEngineStartPage() const;
  // The empty page is in (or its renderer ended): the page asked for
  // meanwhile, if any, loads, and engine started is raised.
  void EngineStarted();
  // Reads the document; `httpStatus` is the server's error status, if any.
  void LoadFinished(int httpStatus = 0);
  void LoadFailed(PageFailure failure, const QString& reason);
  void DocumentRead(std::shared_ptr<const PageSnapshot> page);
  void RaiseStatusText(const QString& text);
  void Raise(const std::function<void()>& call);

  std::shared_ptr<WebEngineProfileSource> profile_;
  QWebEngineView* view_ = nullptr;
  SilentPage* page_ = nullptr;
  bool silent_ = false;
  bool hideScrollBars_ = false;
  bool localPagesReachWeb_ = false;
  bool navigated_ = false;                // Navigate was called
  bool startedAhead_ = false;             // by StartEngine, on an empty page
  bool startingEngine_ = false;           // the empty page is loading
  std::optional<QUrl> afterEngineStart_;  // asked for meanwhile, not yet loading
  SnapshotSizes snapshotSizes_;
  std::shared_ptr<const PageSnapshot> document_;
  // Counts loads started and asked for: a document read for an earlier load is dropped.
  quint64 loads_ = 0;
  // The link under the mouse, as last reported: the engine also reports "no
  // link" as each page comes, which must not wipe the status of the load.
  QString hoveredLink_;
  // Depth of handlers being called: a handler may destroy this browser.
  int raising_ = 0;
  // Gone when this browser is: script answers arriving later are dropped.
  std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

// The address a navigation goes to: a local file path or a file: address as a
// file, an address without a scheme as a web address, anything else as given.
QUrl NavigationUrl(const QString& address);

// Why a load failed, in Chinese words for the common failures, with the
// engine's own code in parentheses: "找不到服务器 (net::ERR_NAME_NOT_RESOLVED)",
// "网页不存在 (HTTP 404)".
QString LoadErrorText(const QWebEngineLoadingInfo& info);
// The same from the failure's parts: `httpStatus` says `code` is an HTTP status,
// else it is the engine's network error number and `text` its name.
QString LoadErrorText(bool httpStatus, int code, const QString& text);

}  // namespace sarvex
