#pragma once
// One browser of the program's browser layer in a host widget that is never
// shown (a fresh one after a page abandoned while it loads), loading one page
// at a time for sarvex-harvest: the page's document is handed over while the
// browser holds it, or the reason none came (a load failure, the server's own
// error page, no page within the time, a page that keeps reloading itself).
// The harvester of given pages uses one; the crawl's worker one for each page
// it loads at once.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/browser.h"

class QWidget;

namespace sarvex {

class BrowserFactory;

struct PageLoadOutcome {
  enum class Kind {
    Harvested,      // the document came and was harvested
    HarvestFailed,  // the document came; harvesting it threw
    LoadFailed,     // no document
    BadSelectors,   // the block selectors are none the engine can read: the command's fault
  };
  Kind kind = Kind::Harvested;
  std::string problem;  // why, with every kind but Harvested (UTF-8)
};

// What sarvex-harvest tells on standard error about a page that was not
// harvested (`input` as given, UTF-8), ending in a line break; empty for one
// that was.
std::string PageLoadReport(const std::string& input, const PageLoadOutcome& outcome);

class PageLoader : public QObject {
  Q_OBJECT
 public:
  using Harvest = std::function<void(const PageSnapshot&)>;
  using Done = std::function<void(const PageLoadOutcome&)>;

  // `blockSelectors`: CSS selectors of one result for every page, or empty.
  PageLoader(BrowserFactory& browsers, const std::string& blockSelectors);
  ~PageLoader() override;

  // Starts loading `address` (GBK: a web address, or a local file as an
  // absolute path). `harvest` gets the document while the browser holds it;
  // `done` follows once, from the event loop, when the page is over.
  void Start(const std::string& address, int timeoutMs, Harvest harvest, Done done);

  // Stops the page under way: its load is cut short and `done` is not called.
  // A harvest under way runs to its end; Start must wait for it.
  void Abandon();

  // Starts the browser engine on an empty page, asking no server, so that the
  // first page's request leaves as soon as any other's. Prepared follows once
  // the engine has answered (at once when it already has).
  void Prepare();
  bool IsPrepared() const { return prepared_; }

  bool Busy() const { return busy_; }

  // The address the browser ended at, as it reports it (GBK); empty before a
  // document came.
  const std::string& LoadedAddress() const { return loadedAddress_; }

 signals:
  void Prepared();

 private:
  // A new browser in a new host; the one before (if any) goes with its host.
  void MakeBrowser();
  void Finish(PageLoadOutcome outcome);

  BrowserFactory& browsers_;
  const std::string blockSelectors_;
  std::unique_ptr<QWidget> host_;
  Browser* browser_ = nullptr;  // in host_
  QTimer timeout_;
  Harvest harvest_;
  Done done_;
  bool busy_ = false;
  bool harvesting_ = false;
  bool prepared_ = false;  // the engine has started
  int starts_ = 0;  // load starts of the page under way
  int timeoutMs_ = 0;
  std::uint64_t load_ = 0;  // counts Start and Abandon: late answers of older pages are dropped
  std::string loadedAddress_;
};

}  // namespace sarvex
