#include "tests/support/fake_browser.h"

#include <utility>

#include "browser/ui/browser_page.h"

namespace sarvex::test {

PageSnapshot DocumentAt(std::string address, std::string bodyHtml) {
  PageSnapshot document;
  document.address = std::move(address);
  document.bodyHtml = std::move(bodyHtml);
  return document;
}

FakeBrowser::FakeBrowser(QWidget* parent) : QWidget(parent) {}

// The address is recorded before the hook runs, so the hook already sees it in Navigations().
void FakeBrowser::Navigate(std::string_view address) {
  const std::string recorded(address);
  navigations_.push_back(recorded);
  if (onNavigate) onNavigate(*this, recorded);
}

// The text is recorded even when there is no document; nothing is clicked then.
void FakeBrowser::ClickElementsByText(std::string_view text) {
  clickTexts_.emplace_back(text);
  if (!document_) return;
  // The length is read once; a click may replace the elements, so each one is
  // fetched afresh and those gone are skipped.
  const std::size_t count = elements_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= elements_.size() || elements_[i].empty()) continue;
    // A prefix match: "Next" clicks both "Next" and "Next page". Elements a click adds past the
    // first count are not visited.
    if (!std::string_view(elements_[i]).starts_with(text)) continue;
    clickedElements_.push_back(i);
    if (onElementClicked) onElementClicked(*this, i);
  }
}

// Only the records are cleared; the document, elements and silent flag stay.
void FakeBrowser::ClearRecords() {
  navigations_.clear();
  clickTexts_.clear();
  clickedElements_.clear();
  hideScrollBarsCalls_ = 0;
}

void FakeBrowser::SetDocument(PageSnapshot document, std::vector<std::string> elements) {
  document_ = std::move(document);
  elements_ = std::move(elements);
}

void FakeBrowser::ClearDocument() {
  document_.reset();
  elements_.clear();
}

void FakeBrowser::LoadDocument(PageSnapshot document, std::vector<std::string> elements) {
  SetDocument(std::move(document), std::move(elements));
  FireDocumentComplete();
}

// Does nothing without a document.
void FakeBrowser::FireDocumentComplete() {
  if (!document_) return;
  // A copy: the handler may replace the document.
  const PageSnapshot document = *document_;
  FireDocumentComplete(document);
}

void FakeBrowser::FireDocumentComplete(const PageSnapshot& frame) {
  // Handlers are copied before the call: they may replace themselves.
  if (auto handler = onDocumentComplete) handler(*this, frame);
}

void FakeBrowser::FireStatusText(std::string_view text) {
  if (auto handler = onStatusTextChange) handler(*this, text);
}

void FakeBrowser::FireProgress(int progress, int maximum) {
  if (auto handler = onProgressChange) handler(*this, progress, maximum);
}

void FakeBrowser::FirePropertyChange(std::string_view property) {
  if (auto handler = onPropertyChange) handler(*this, property);
}

// The page is the browser's parent, so it dies with the page and its entry in created_ turns null.
// It is stored before onCreate runs, so Created() already includes it inside the hook.
EmbeddedBrowser FakeBrowserFactory::Make(QWidget* page) {
  auto* browser = new FakeBrowser(page);
  FillPage(page, browser);
  created_.emplace_back(browser);
  if (onCreate) onCreate(*browser);
  return {browser, browser};
}

// Null both for an index past the end and for a browser already destroyed.
FakeBrowser* FakeBrowserFactory::At(std::size_t index) const {
  return index < created_.size() ? created_[index].data() : nullptr;
}

// Searches newest first, so the latest browser of a page wins; destroyed ones are skipped.
FakeBrowser* FakeBrowserFactory::ForPage(const QString& pageObjectName) const {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if (*it && (*it)->parentWidget() && (*it)->parentWidget()->objectName() == pageObjectName) {
      return it->data();
    }
  }
  return nullptr;
}

FakeBrowser* FakeBrowserFactory::ForPage(const QWidget* page) const {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if (*it && (*it)->parentWidget() == page) return it->data();
  }
  return nullptr;
}

}  // namespace sarvex::test
