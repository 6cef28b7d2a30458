#include "harvest/ui/page_loader.h"

#include <QWidget>
#include <exception>

#include "common/codepage.h"
#include "common/ui/browser_factory.h"

namespace sarvex {
namespace {

// A page that started loading this often within its time and never completed
// keeps reloading itself (a refresh or a script that loads it again); a few
// redirects on the way to a slow page are far fewer.
constexpr int kStartsOfAReloadingPage = 10;

std::string FailureText(PageFailure failure, std::string_view reason) {
  switch (failure) {
    case PageFailure::Unreachable:
      return "the page could not be reached: " + GbkToUtf8(reason);
    case PageFailure::Unreadable:
      return "the page loaded but could not be read: " + GbkToUtf8(reason);
    case PageFailure::Download:
      break;
  }
  return "the address gave a download, not a page";
}

}  // namespace

std::string PageLoadReport(const std::string& input, const PageLoadOutcome& outcome) {
  const std::string prefix = "sarvex-harvest: ";
  switch (outcome.kind) {
    case PageLoadOutcome::Kind::Harvested:
      return {};
    case PageLoadOutcome::Kind::HarvestFailed:
      return prefix + "cannot harvest " + input + ": " + outcome.problem + '\n';
    case PageLoadOutcome::Kind::LoadFailed:
      return prefix + "cannot load " + input + ": " + outcome.problem + '\n';
    case PageLoadOutcome::Kind::BadSelectors:
      break;
  }
  return prefix + outcome.problem + "\nTry sarvex-harvest --help.\n";
}

PageLoader::PageLoader(BrowserFactory& browsers, const std::string& blockSelectors)
    : browsers_(browsers), blockSelectors_(blockSelectors) {
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    Finish({PageLoadOutcome::Kind::LoadFailed,
            starts_ >= kStartsOfAReloadingPage
                ? "the page kept reloading itself"
                : "no page within " + std::to_string(timeoutMs_ / 1000) + " seconds"});
  });
  MakeBrowser();
}

void PageLoader::MakeBrowser() {
  // Laid out as on a screen: a page laid out in a box of no width breaks its
  // text at every character, and a big page then runs the engine out of memory.
  host_ = std::make_unique<QWidget>();
  host_->resize(1280, 1024);
  browser_ = browsers_.Create(host_.get());
  browser_->SetSilent(true);
  if (!blockSelectors_.empty()) browser_->SetResultBlockSelectors(blockSelectors_);
  browser_->onEngineStarted = [this](Browser&) {
    if (prepared_) return;
    prepared_ = true;
    emit Prepared();
  };

  // The page is harvested while the browser holds it: no copy of a big page.
  browser_->onDocumentComplete = [this](Browser&, const PageSnapshot& page) {
    if (!busy_ || harvesting_) return;
    timeout_.stop();
    if (page.resultBlockSelectorsInvalid) {
      Finish({PageLoadOutcome::Kind::BadSelectors,
              "the block selectors are no CSS selectors the engine can read: " +
                  GbkToUtf8(browser_->ResultBlockSelectors())});
      return;
    }
    // The server's own error page is no page of results, as in the window.
    if (page.httpStatus >= 400) {
      Finish({PageLoadOutcome::Kind::LoadFailed,
              "the server answered with an error page, HTTP " + std::to_string(page.httpStatus)});
      return;
    }
    loadedAddress_ = page.address;
    // The harvest lets events run: this page may be abandoned meanwhile, and
    // its handler with it.
    const std::uint64_t load = load_;
    const Harvest harvest = harvest_;
    harvesting_ = true;
    PageLoadOutcome outcome;
    try {
      harvest(page);
    } catch (const std::exception& error) {
      outcome = {PageLoadOutcome::Kind::HarvestFailed, error.what()};
    }
    harvesting_ = false;
    if (load == load_) Finish(std::move(outcome));
  };
  browser_->onLoadFailed = [this](Browser&, PageFailure failure, std::string_view reason) {
    if (busy_ && !harvesting_) {
      Finish({PageLoadOutcome::Kind::LoadFailed, FailureText(failure, reason)});
    }
  };
  browser_->onLoadStarted = [this](Browser&) { ++starts_; };
}

PageLoader::~PageLoader() {
  browser_->onEngineStarted = nullptr;
  browser_->onDocumentComplete = nullptr;
  browser_->onLoadFailed = nullptr;
  browser_->onLoadStarted = nullptr;
}

void PageLoader::Start(const std::string& address, int timeoutMs, Harvest harvest, Done done) {
  ++load_;
  busy_ = true;
  harvest_ = std::move(harvest);
  done_ = std::move(done);
  starts_ = 0;
  timeoutMs_ = timeoutMs;
  loadedAddress_.clear();
  browser_->Navigate(address);
  timeout_.start(timeoutMs);
}

void PageLoader::Abandon() {
  ++load_;
  const bool loading = busy_ && !harvesting_;
  busy_ = false;
  timeout_.stop();
  harvest_ = nullptr;
  done_ = nullptr;
  // The page is no longer wanted: its server need not be asked any further.
  // The next page goes to a browser of its own: the engine can still report
  // the page left, late, as if it were the one asked for after it.
  if (loading) MakeBrowser();
}

void PageLoader::Prepare() {
  if (prepared_) {
    emit Prepared();
  } else {
    browser_->StartEngine();
  }
}

void PageLoader::Finish(PageLoadOutcome outcome) {
  if (!busy_) return;
  busy_ = false;
  timeout_.stop();
  harvest_ = nullptr;
  // Handed over from the event loop: the handler may start the next page at once,
  // which must not happen inside one of the browser's own handlers.
  QTimer::singleShot(0, this, [this, done = std::move(done_), load = load_,
                               outcome = std::move(outcome)] {
    if (load == load_ && done) done(outcome);
  });
  done_ = nullptr;
}

}  // namespace sarvex
