#pragma once
// sarvex-harvest's crawl: a worker that leases addresses from the crawl's
// frontier and loads up to N of them at once, each in a browser of its own.
// A loaded page is harvested, its page-file jobs are run, and the page is
// completed in the frontier with its lines, contacts and links; only then does
// the worker hand the page's findings to its outputs, so a page whose lease was
// lost (it ran out and another worker took the page) is never written twice.
// A heartbeat renews the leases while their pages load. The worker ends when
// the frontier has nothing queued or leased, at its bounds, when stopped, or
// when the frontier fails.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harvest/deep_crawl.h"
#include "harvest/frontier/crawl_frontier.h"
#include "harvest/harvest_options.h"

class QEventLoop;

namespace sarvex {

class BrowserFactory;
class PageFiles;
struct PageLoadOutcome;

struct CrawlWorkerSettings {
  std::string start;  // the start address (GBK): queued unless the crawl knows it
  HarvestOptions options;
  CrawlFilters filters;
  std::string blockSelectors;  // for every page, or empty
  int parallel = 1;            // pages loaded at once
  int maxPages = 1;            // pages this worker tries, loaded or not
  int maxSeconds = 0;          // no page is started after this long; 0: no bound
  int timeoutSeconds = 30;     // for each page to load
  std::chrono::milliseconds lease{60'000};
  std::string worker;  // stored with each contact found
};

class CrawlWorker : public QObject {
  Q_OBJECT
 public:
  enum class End {
    Finished,      // nothing of the crawl is queued or leased
    Bounded,       // --max-pages or --max-time
    Stopped,       // Stop
    StoreFailed,   // the frontier threw; told on `err`
    WrongUsage,    // block selectors the engine cannot read; told on `err`
    OutputFailed,  // the findings could not be written
  };
  // Hands a completed page's findings to the outputs; false when an output
  // failed, which ends the crawl.
  using Deliver = std::function<bool(const CrawlPageYield&)>;

  CrawlWorker(CrawlFrontier& frontier, BrowserFactory& browsers, PageFiles& files,
              CrawlWorkerSettings settings, Deliver deliver, std::ostream& err);
  ~CrawlWorker() override;

  // Crawls until one of the ends; events run meanwhile.
  End Run();

  // Takes no more pages and gives back those still loading (a page being
  // harvested is completed first); Run then returns Stopped.
  void Stop();

  int Tried() const { return tried_; }
  int Loaded() const { return loaded_; }
  int Failed() const { return failed_; }

 private:
  struct Slot;
  // Starts every slot's browser engine before the first lease: a cold engine's
  // first request leaves late, and would reach its host sooner after another
  // worker's than the host delay allows.
  void PrepareBrowsers();
  // Leases pages for the idle slots until the frontier, a bound or a stop says no.
  void Fill();
  void StartPage(Slot& slot, CrawlLease lease);
  void PageOver(Slot& slot, const PageLoadOutcome& outcome);
  void CompletePage(Slot& slot, const CrawlLease& lease);
  void RenewLeases();
  // Gives a page back to the frontier (its lease counts as an attempt).
  void GiveBack(Slot& slot, const std::string& reason);
  // Takes no more pages and ends for `reason` once no slot is busy; pages
  // still loading are given back (or, when the frontier failed, left to expire).
  void Halt(End reason);
  // A frontier call threw: the crawl ends; what it completed is kept.
  void StoreFailed(const CrawlStoreError& error);
  bool Bounded();
  // Ends Run once no slot is busy and nothing more is to be leased.
  void EndWhenIdle();

  CrawlFrontier& frontier_;
  PageFiles& files_;
  const CrawlWorkerSettings settings_;
  Deliver deliver_;
  std::ostream& err_;
  std::vector<std::unique_ptr<Slot>> slots_;
  QTimer heartbeat_;
  QTimer wake_;  // asks the frontier again after its Wait
  QElapsedTimer clock_;
  QEventLoop* loop_ = nullptr;  // Run's
  std::optional<End> halt_;     // why no more pages are taken, when halted
  std::optional<End> end_;      // set once Run ends
  bool finished_ = false;       // the frontier's last answer was Finished
  bool timeTold_ = false;
  int tried_ = 0;
  int loaded_ = 0;
  int failed_ = 0;
};

}  // namespace sarvex
