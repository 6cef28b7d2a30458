/*
 * Leases addresses from the crawl frontier into a fixed set of slots, each holding its own page
 * loader, a collector for what the page yields, and a harvest pipeline writing into that
 * collector. Run adds the start address, warms every browser, starts the lease heartbeat and fills
 * the idle slots; each loaded page is harvested in a callback, and PageOver then completes, gives
 * back or drops it before refilling. CompletePage hands findings to the outputs only after the
 * frontier accepts them. halt_, end_ and the slots' busy state decide when EndWhenIdle records an
 * end and quits Run's loop.
 */
#include "harvest/ui/crawl_worker.h"

#include <QEventLoop>
#include <algorithm>
#include <deque>

#include "common/codepage.h"
#include "harvest/harvest_pipeline.h"
#include "harvest/page_files.h"
#include "harvest/ui/page_loader.h"

namespace sarvex {
namespace {

std::string Prefix() { return "sarvex-harvest: "; }

// How long PrepareBrowsers waits for every engine to answer, in milliseconds.
constexpr int kPrepareBoundMs = 10000;

// What a page yields while it is harvested, kept until the frontier takes it:
// its lines and contacts with their source, and the page-file jobs still to run.
class PageCollector : public HarvestOutlet {
 public:
  explicit PageCollector(std::string worker) : worker_(std::move(worker)) {}

  void EmitLine(std::string line, const HarvestSource& source) override {
    yield.lines.push_back({std::move(line), source});
  }
  void StartJob(const HarvestJob& job, const HarvestSource& source) override {
    jobs.push_back({job, source});
  }
  // Each contact also carries the worker name from the settings.
  void AddContact(ContactRecord record, const HarvestSource& source) override {
    yield.contacts.push_back({std::move(record), source, worker_});
  }

  // Reset by StartPage and moved out by CompletePage.
  CrawlPageYield yield;
  // Cleared by StartPage and run by CompletePage once the page has been harvested.
  std::deque<SourcedJob> jobs;

 private:
  const std::string worker_;
};

}  // namespace

// One page loaded at a time: its browser, where its findings gather, and the
// lease it holds while busy.
struct CrawlWorker::Slot {
  // The pipeline is built from a reference to the collector, so collector must stay declared
  // before pipeline.
  Slot(BrowserFactory& browsers, PageFiles& files, const CrawlWorkerSettings& settings)
      : loader(browsers, settings.blockSelectors), collector(settings.worker),
        pipeline(files, collector) {}

  PageLoader loader;
  PageCollector collector;
  HarvestPipeline pipeline;
  std::optional<CrawlLease> lease;  // while busy
  bool harvesting = false;          // inside the harvest, which lets events run
  bool lost = false;                // the lease ran out during the harvest
};

CrawlWorker::CrawlWorker(CrawlFrontier& frontier, BrowserFactory& browsers, PageFiles& files,
                         CrawlWorkerSettings settings, Deliver deliver, std::ostream& err)
    : frontier_(frontier), files_(files), settings_(std::move(settings)),
      deliver_(std::move(deliver)), err_(err) {
  // A parallel setting of zero or less still gives one slot.
  for (int i = 0; i < std::max(1, settings_.parallel); ++i) {
    slots_.push_back(std::make_unique<Slot>(browsers, files_, settings_));
  }
  // A third of the lease: a renewal may fail or come late once and the lease
  // still holds.
  heartbeat_.setInterval(std::max<std::chrono::milliseconds>(settings_.lease / 3,
                                                             std::chrono::milliseconds(50)));
  connect(&heartbeat_, &QTimer::timeout, this, [this] { RenewLeases(); });
  wake_.setSingleShot(true);
  connect(&wake_, &QTimer::timeout, this, [this] { Fill(); });
}

CrawlWorker::~CrawlWorker() = default;

CrawlWorker::End CrawlWorker::Run() {
  QEventLoop loop;
  loop_ = &loop;
  clock_.start();
  try {
    frontier_.Add({settings_.start});
  } catch (const CrawlStoreError& error) {
    StoreFailed(error);
  }
  if (!halt_) PrepareBrowsers();
  heartbeat_.start();
  if (!halt_) Fill();
  // If an end was already recorded, for example the frontier failed with no slot busy, the loop is
  // not entered.
  if (!end_) loop.exec();
  heartbeat_.stop();
  wake_.stop();
  loop_ = nullptr;
  return end_.value_or(End::Stopped);
}

void CrawlWorker::PrepareBrowsers() {
  const auto allPrepared = [this] {
    return std::all_of(slots_.begin(), slots_.end(), [](const std::unique_ptr<Slot>& slot) {
      return slot->loader.IsPrepared();
    });
  };
  // Run's loop turns until every engine has answered; a stop meanwhile ends it
  // too (EndWhenIdle), and an engine that never answers holds the crawl back no
  // longer than the bound.
  QTimer bound;
  bound.setSingleShot(true);
  connect(&bound, &QTimer::timeout, loop_, &QEventLoop::quit);
  for (const std::unique_ptr<Slot>& slot : slots_) {
    // The connections use bound as their context, so they are removed when bound is destroyed on
    // return, and a late Prepared cannot quit Run's loop.
    connect(&slot->loader, &PageLoader::Prepared, &bound, [this, allPrepared] {
      if (allPrepared()) loop_->quit();
    });
    slot->loader.Prepare();
  }
  if (allPrepared()) return;
  bound.start(kPrepareBoundMs);
  // This runs Run's own loop early; it returns when every engine is prepared, the bound fires, or
  // EndWhenIdle quits it after a stop.
  loop_->exec();
}

void CrawlWorker::Stop() { Halt(End::Stopped); }

void CrawlWorker::Halt(End reason) {
  // The first reason is kept; StoreFailed clears halt_ first so that it can replace another
  // reason.
  if (halt_ || end_) return;
  halt_ = reason;
  wake_.stop();
  // A page under harvest is completed whole; nothing half-done reaches the frontier.
  for (const std::unique_ptr<Slot>& slot : slots_) {
    // A slot that is harvesting is skipped here and settled by PageOver once its harvest returns.
    if (!slot->lease || slot->harvesting) continue;
    // After a store failure the frontier is not called, so the lease is dropped and left to expire
    // there.
    if (reason == End::StoreFailed) {
      slot->loader.Abandon();
      slot->lease.reset();
    } else {
      GiveBack(*slot, "the worker was stopped");
    }
  }
  EndWhenIdle();
}

bool CrawlWorker::Bounded() {
  // tried_ counts every page started, whether it loaded or not.
  if (tried_ >= settings_.maxPages) return true;
  // A maxSeconds of 0 means no time bound; with 120 the bound is reached at 120000 ms elapsed.
  if (settings_.maxSeconds <= 0 || clock_.elapsed() < settings_.maxSeconds * 1000LL) return false;
  if (!timeTold_) {
    err_ << Prefix() << "crawl ended after " << settings_.maxSeconds << " seconds\n";
    timeTold_ = true;
  }
  return true;
}

void CrawlWorker::Fill() {
  for (const std::unique_ptr<Slot>& slot : slots_) {
    if (slot->lease || slot->harvesting) continue;
    if (halt_ || end_ || Bounded()) break;
    CrawlLeaseAnswer answer;
    try {
      answer = frontier_.Lease();
    } catch (const CrawlStoreError& error) {
      StoreFailed(error);
      return;
    }
    // Updated on every answer, so only the latest answer being Finished lets the crawl end as
    // Finished.
    finished_ = answer.kind == CrawlLeaseAnswer::Kind::Finished;
    if (answer.kind == CrawlLeaseAnswer::Kind::Leased) {
      StartPage(*slot, std::move(*answer.lease));
      continue;
    }
    if (answer.kind == CrawlLeaseAnswer::Kind::Wait) {
      std::chrono::milliseconds after = answer.retryAfter;
      if (settings_.maxSeconds > 0) {
        const std::chrono::milliseconds left(settings_.maxSeconds * 1000LL - clock_.elapsed());
        // The retry is cut to the time left: retryAfter 5000 ms with 2000 ms left waits 2000 ms,
        // and a negative remainder becomes 0.
        after = std::min(after, std::max(left, std::chrono::milliseconds(0)));
      }
      wake_.start(after);
    }
    // Wait and Finished both stop leasing for the remaining slots.
    break;
  }
  EndWhenIdle();
}

void CrawlWorker::StartPage(Slot& slot, CrawlLease lease) {
  ++tried_;
  slot.lost = false;
  slot.collector.yield = {};
  slot.collector.jobs.clear();
  qint64 timeoutMs = settings_.timeoutSeconds * 1000LL;
  if (settings_.maxSeconds > 0) {
    // Example: a 30 s timeout with maxSeconds 100 and 90000 ms elapsed gives 10000 ms; at least 1
    // ms is always allowed.
    timeoutMs = std::clamp<qint64>(settings_.maxSeconds * 1000LL - clock_.elapsed(), 1, timeoutMs);
  }
  // The address is copied before the lease is moved into the slot.
  const std::string address = lease.address;
  slot.lease = std::move(lease);
  slot.loader.Start(
      address, static_cast<int>(timeoutMs),
      [this, &slot](const PageSnapshot& page) {
        slot.harvesting = true;
        try {
          slot.collector.yield.links =
              slot.pipeline.HarvestFrontierPage(page, settings_.options, settings_.filters);
        } catch (...) {
          // harvesting is cleared before the exception goes on, so the slot does not stay busy.
          slot.harvesting = false;
          throw;
        }
        slot.harvesting = false;
      },
      [this, &slot](const PageLoadOutcome& outcome) { PageOver(slot, outcome); });
}

void CrawlWorker::PageOver(Slot& slot, const PageLoadOutcome& outcome) {
  // No lease means the page was already given back or abandoned.
  if (!slot.lease) return;
  // A copy, because the branches below reset the slot's lease.
  const CrawlLease lease = *slot.lease;
  if (slot.lost || halt_ == End::StoreFailed || end_) {
    slot.lease.reset();  // the page's findings are dropped: the frontier no longer takes them
  } else if (outcome.kind == PageLoadOutcome::Kind::Harvested) {
    CompletePage(slot, lease);
  } else {
    err_ << PageLoadReport(GbkToUtf8(lease.address), outcome);
    if (outcome.kind == PageLoadOutcome::Kind::BadSelectors) {
      // Unreadable block selectors fail every page, so the page is given back and the crawl ends
      // as WrongUsage.
      GiveBack(slot, "the worker was stopped");
      Halt(End::WrongUsage);
    } else {
      ++failed_;
      GiveBack(slot, outcome.problem);
    }
  }
  Fill();
}

void CrawlWorker::CompletePage(Slot& slot, const CrawlLease& lease) {
  // The page-file jobs' lines join the page's own.
  slot.pipeline.RunJobs(slot.collector.jobs);
  CrawlPageYield yield = std::move(slot.collector.yield);
  slot.collector.yield = {};
  if (const std::string& loaded = slot.loader.LoadedAddress(); loaded != lease.address) {
    yield.loadedAddress = loaded;
  }
  // The slot is freed before Complete, so it is idle even if Complete throws.
  slot.lease.reset();
  bool taken = false;
  try {
    taken = frontier_.Complete(lease, yield);
  } catch (const CrawlStoreError& error) {
    StoreFailed(error);
    return;
  }
  // A page the frontier refuses is neither delivered nor counted as loaded.
  if (!taken) {
    err_ << Prefix() << "the lease of " << GbkToUtf8(lease.address)
         << " ran out before its page was done; its findings are left to the worker that has it\n";
    return;
  }
  ++loaded_;
  if (!deliver_(yield)) Halt(End::OutputFailed);
}

void CrawlWorker::RenewLeases() {
  for (const std::unique_ptr<Slot>& slot : slots_) {
    // Lost leases are not renewed, and after a store failure the frontier is not asked again.
    if (!slot->lease || slot->lost || halt_ == End::StoreFailed) continue;
    bool held = false;
    try {
      held = frontier_.Renew(*slot->lease);
    } catch (const CrawlStoreError& error) {
      StoreFailed(error);
      return;
    }
    if (held) continue;
    err_ << Prefix() << "the lease of " << GbkToUtf8(slot->lease->address)
         << " ran out; its page is left to the worker that has it\n";
    // A page cannot be abandoned mid-harvest; lost makes PageOver drop its findings afterwards.
    if (slot->harvesting) {
      slot->lost = true;  // dropped once the harvest returns
    } else {
      slot->loader.Abandon();
      slot->lease.reset();
    }
  }
  Fill();
}

void CrawlWorker::GiveBack(Slot& slot, const std::string& reason) {
  // Callers make sure the slot holds a lease; the copy outlives the reset below.
  const CrawlLease lease = *slot.lease;
  slot.loader.Abandon();
  slot.lease.reset();
  try {
    frontier_.Fail(lease, reason);
  } catch (const CrawlStoreError& error) {
    StoreFailed(error);
  }
}

void CrawlWorker::StoreFailed(const CrawlStoreError& error) {
  if (halt_ == End::StoreFailed) return;
  err_ << Prefix() << "the crawl's frontier failed: " << error.what()
       << "; the pages completed before are kept in it\n";
  // It outranks any other reason to end: the frontier is not asked again.
  halt_.reset();
  if (end_) {
    // Run has already ended, so only the reported reason is changed.
    end_ = End::StoreFailed;
    return;
  }
  Halt(End::StoreFailed);
}

void CrawlWorker::EndWhenIdle() {
  for (const std::unique_ptr<Slot>& slot : slots_) {
    if (slot->lease || slot->harvesting) return;
  }
  if (end_) return;
  // Order of precedence: a halt reason, then the frontier's Finished, then the bounds.
  if (halt_) {
    end_ = halt_;
  } else if (finished_) {
    end_ = End::Finished;
  } else if (Bounded()) {
    end_ = End::Bounded;
  } else {
    // Otherwise the crawl goes on, for example while wake_ waits to ask the frontier again.
    return;
  }
  if (loop_) loop_->quit();
}

}  // namespace sarvex
