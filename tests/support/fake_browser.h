#pragma once
// A browser for window tests: records what the program asks of it and lets the
// test play the page's part (documents, events, elements to click).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/browser.h"
#include "common/ui/browser_factory.h"

namespace sarvex::test {

// A document of which only the address (and the body's HTML) matter to the test.
PageSnapshot DocumentAt(std::string address, std::string bodyHtml = {});

class FakeBrowser : public QWidget, public Browser {
 public:
  explicit FakeBrowser(QWidget* parent = nullptr);

  // Browser
  void Navigate(std::string_view address) override;
  void SetSilent(bool silent) override { silent_ = silent; }
  bool Silent() const override { return silent_; }
  std::optional<PageSnapshot> Document() const override { return document_; }
  void ClickElementsByText(std::string_view text) override;
  void HideScrollBars() override { ++hideScrollBarsCalls_; }

  // What the program did, in order. Addresses and texts are GBK as given.
  const std::vector<std::string>& Navigations() const { return navigations_; }
  const std::vector<std::string>& ClickTexts() const { return clickTexts_; }
  // Indexes into Elements() of every element clicked, in click order.
  const std::vector<std::size_t>& ClickedElements() const { return clickedElements_; }
  int HideScrollBarsCalls() const { return hideScrollBarsCalls_; }
  void ClearRecords();

  // The page's part. `elements` are the outer texts (GBK) of all elements of the
  // document in document order; ClickElementsByText walks them.
  void SetDocument(PageSnapshot document, std::vector<std::string> elements = {});
  void ClearDocument();
  const std::vector<std::string>& Elements() const { return elements_; }
  // SetDocument, then document complete with it.
  void LoadDocument(PageSnapshot document, std::vector<std::string> elements = {});

  // Events, raised at once on the calling thread. Document complete without an
  // argument carries the current document (nothing happens when there is none);
  // with one it stands for a frame and leaves the current document alone.
  void FireDocumentComplete();
  void FireDocumentComplete(const PageSnapshot& frame);
  void FireStatusText(std::string_view text);
  void FireProgress(int progress, int maximum);
  void FirePropertyChange(std::string_view property);

  // Hooks for a test that wants the page to answer: called after a navigation or
  // a click has been recorded. They may change the document or destroy nothing
  // but the document; the browser stays alive.
  std::function<void(FakeBrowser&, const std::string& address)> onNavigate;
  std::function<void(FakeBrowser&, std::size_t element)> onElementClicked;

 private:
  bool silent_ = false;
  std::optional<PageSnapshot> document_;
  std::vector<std::string> elements_;
  std::vector<std::string> navigations_;
  std::vector<std::string> clickTexts_;
  std::vector<std::size_t> clickedElements_;
  int hideScrollBarsCalls_ = 0;
};

// Makes FakeBrowsers filling their pages and keeps them all, in creation order.
class FakeBrowserFactory : public BrowserFactory {
 public:
  // Every browser made so far (null once its page is gone).
  const std::vector<QPointer<FakeBrowser>>& Created() const { return created_; }
  std::size_t Count() const { return created_.size(); }
  FakeBrowser* At(std::size_t index) const;
  // The browser made for the page with this objectName (the latest when several).
  FakeBrowser* ForPage(const QString& pageObjectName) const;
  FakeBrowser* ForPage(const QWidget* page) const;

  // Called for each new browser, before it is handed out.
  std::function<void(FakeBrowser&)> onCreate;

 protected:
  EmbeddedBrowser Make(QWidget* page) override;

 private:
  std::vector<QPointer<FakeBrowser>> created_;
};

}  // namespace sarvex::test
