#pragma once
// The embedded browser on Qt WebEngine. The engine view, and with it a renderer
// process, is made on the first navigation: browsers that never show a page
// cost nothing.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "browser/browser.h"

class QUrl;
class QWebEngineView;

namespace sarvex {

class SilentPage;
class WebEngineProfileSource;

class WebEngineBrowser : public QWidget, public Browser {
 public:
  WebEngineBrowser(std::shared_ptr<WebEngineProfileSource> profile, QWidget* parent);
  ~WebEngineBrowser() override;

  void Navigate(std::string_view address) override;
  void SetSilent(bool silent) override;
  bool Silent() const override { return silent_; }
  std::optional<PageSnapshot> Document() const override { return document_; }
  void ClickElementsByText(std::string_view text) override;
  void HideScrollBars() override;
  void SetLocalPagesReachWeb(bool allow) override;

  // Whether the engine view has been made (it is on the first navigation).
  bool HasRenderer() const { return view_ != nullptr; }

 private:
  void MakeView();
  void LoadFinished();
  void LoadFailed();
  void DocumentRead(const QVariant& answer, quint64 load);
  void RaiseStatusText(const QString& text);
  void Raise(const std::function<void()>& call);

  std::shared_ptr<WebEngineProfileSource> profile_;
  QWebEngineView* view_ = nullptr;
  SilentPage* page_ = nullptr;
  bool silent_ = false;
  bool hideScrollBars_ = false;
  bool localPagesReachWeb_ = false;
  std::optional<PageSnapshot> document_;
  // Counts loads started: a document read for an earlier load is dropped.
  quint64 loads_ = 0;
  // Depth of handlers being called: a handler may destroy this browser.
  int raising_ = 0;
  // Gone when this browser is: script answers arriving later are dropped.
  std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

// The address a navigation goes to: a local file path or a file: address as a
// file, an address without a scheme as a web address, anything else as given.
QUrl NavigationUrl(const QString& address);

}  // namespace sarvex
