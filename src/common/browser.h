#pragma once
// What every embedded browser of the program offers: the engine browsers, the
// crawl and test browsers, the banner, the forum window's browser and those of
// the category forms. Texts cross this interface as GBK.
//
// Events are delivered on the interface thread. A document may be replaced by a
// navigation at any time; callers treat "no document" as the end of their work
// on that page.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

struct PageLink {
  std::string address;  // absolute address
  std::string text;     // outer text
};

// The current document, read in one go after it finished loading.
// A part of a page that repeats the shape of its siblings (list items, table
// rows, cards of one class under one parent): its text and the number of its
// group of siblings.
struct RepeatedPart {
  int group = 0;
  std::string text;
};

struct PageSnapshot {
  std::string address;          // the address the browser reports
  std::string title;            // the document's title
  std::string bodyHtml;         // body outer HTML
  std::string bodyText;         // body outer text
  std::vector<PageLink> links;  // document order
  // The text of each element matched by the browser's result-block selectors
  // (SetResultBlockSelectors), outermost matches only, in document order.
  std::vector<std::string> resultBlocks;
  bool resultBlockSelectorsInvalid = false;  // the engine could not read the selectors
  // Without result-block selectors: the groups of repeated parts of which at
  // least two hold digits or an "@", in document order of their parents.
  std::vector<RepeatedPart> repeatedParts;
  // The server's status when it answered with an error (400 and up) and a page
  // of its own; 0 otherwise.
  int httpStatus = 0;
};

// Why a navigation gave no document.
enum class PageFailure {
  Unreachable,  // the address could not be loaded (name not found, refused, timeout, ...)
  Unreadable,   // the page loaded, but its document could not be read
  Download,     // the address gave a file to download, not a page
};

// What a browser is for. Engine pages and category sites are numbered from 1
// on their page controls (Browser::Number).
enum class BrowserRole {
  Other,        // the banner, the forum window's
  TestAddress,  // "测试网址", whose pages are harvested like result pages
  EnginePage,
  CategorySite,
  Crawl,  // the deep search
};

class Browser {
 public:
  virtual ~Browser() = default;

  // Starts loading an address (or a local file path) and returns at once.
  virtual void Navigate(std::string_view address) = 0;

  // Starts the browser's engine ahead of its first navigation, which then does
  // not wait for it. Loads no document; raises engine started once the engine
  // has answered, at once when it runs already or there is none to start.
  virtual void StartEngine() {
    if (auto handler = onEngineStarted) handler(*this);
  }

  // When silent, no page ever opens a dialog: alerts, confirms, prompts,
  // authentication and certificate questions are answered "no" quietly.
  virtual void SetSilent(bool silent) = 0;
  virtual bool Silent() const = 0;

  BrowserRole Role() const { return role_; }
  // The number of its engine page or category site; 0 for any other role.
  int Number() const { return number_; }
  void SetRole(BrowserRole role, int number = 0) {
    role_ = role;
    number_ = number;
  }

  // The document now loaded, or none before anything has loaded.
  virtual std::optional<PageSnapshot> Document() const = 0;

  // Clicks, in document order, every element whose outer text begins with
  // `text` (byte-wise on GBK), as a user's click would. Nothing when no document.
  virtual void ClickElementsByText(std::string_view text) = 0;

  // A CSS selector list matching one search result of the pages this browser
  // shows; each matched element's text goes into PageSnapshot::resultBlocks.
  // Empty (the default): no result blocks. A selector the engine cannot read
  // matches nothing.
  void SetResultBlockSelectors(std::string selectors) {
    resultBlockSelectors_ = std::move(selectors);
  }
  const std::string& ResultBlockSelectors() const { return resultBlockSelectors_; }

  // Turns the body's scroll bars off (the banner).
  virtual void HideScrollBars() = 0;

  // Lets pages opened from local files reach web addresses (the forum's posting
  // page posts to the forum). Off unless asked for; a browser without such a
  // limit ignores it.
  virtual void SetLocalPagesReachWeb(bool /*allow*/) {}

  // Events. Document complete carries the document as read at completion; it
  // stays valid and unchanged for the whole call, even when a handler makes the
  // browser navigate. A navigation that gives no document raises load failed
  // instead, with the reason (GBK); the status text has said it already.
  std::function<void(Browser&)> onLoadStarted;
  std::function<void(Browser&, const PageSnapshot&)> onDocumentComplete;
  std::function<void(Browser&, PageFailure, std::string_view reason)> onLoadFailed;
  std::function<void(Browser&, std::string_view text)> onStatusTextChange;
  std::function<void(Browser&, int progress, int maximum)> onProgressChange;
  std::function<void(Browser&, std::string_view property)> onPropertyChange;
  std::function<void(Browser&)> onEngineStarted;

 private:
  BrowserRole role_ = BrowserRole::Other;
  int number_ = 0;
  std::string resultBlockSelectors_;
};

}  // namespace sarvex
