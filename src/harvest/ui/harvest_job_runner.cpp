/*
 * Posts harvest jobs to HarvestJobQueue, whose worker calls back with each job's result. The
 * callback hands the result to this object's thread as a queued call. EmitResults emits every
 * found line through emitLine_ in arrival order, pumping events between lines. started_ and
 * handed_ count jobs so Idle can tell when all are out. A 100 ms timer shows the running job's
 * progress and stops itself once nothing runs or waits.
 */
#include "harvest/ui/harvest_job_runner.h"

#include <QCoreApplication>
#include <QTimer>

#include "common/error_guard.h"
#include "common/event_pump.h"
#include "common/ui/status_panel_bar.h"

namespace sarvex {
namespace {

constexpr int kProgressRefreshMs = 100;

}  // namespace

HarvestJobRunner::HarvestJobRunner(StatusPanelBar& status, LineOut emitLine, QObject* parent)
    : QObject(parent),
      status_(status),
      emitLine_(std::move(emitLine)),
      progressTimer_(new QTimer(this)) {
  progressTimer_->setInterval(kProgressRefreshMs);
  connect(progressTimer_, &QTimer::timeout, this, &HarvestJobRunner::ShowProgress);
  queue_ = std::make_unique<HarvestJobQueue>(
      [this](const HarvestJob& job, std::optional<FoundLines> found) {
        // On the worker thread: hand the result over to the interface thread.
        QMetaObject::invokeMethod(
            this,
            [this, result = Result{job.mode, std::move(found)}]() mutable {
              Delivered(std::move(result));
            },
            Qt::QueuedConnection);
      });
}

HarvestJobRunner::~HarvestJobRunner() { queue_.reset(); }

void HarvestJobRunner::Start(const HarvestJob& job) {
  ++started_;
  queue_->Post(job);
  // The progress timer is started only if it stopped itself earlier, so repeated Starts do not
  // reset its interval.
  if (!progressTimer_->isActive()) progressTimer_->start();
}

void HarvestJobRunner::Finish() {
  queue_->WaitIdle();
  // Runs the Delivered calls already posted by the worker, so their results join results_ before
  // EmitResults.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  EmitResults();
}

bool HarvestJobRunner::Idle() const { return handed_ == started_; }

void HarvestJobRunner::Delivered(Result result) {
  results_.push_back(std::move(result));
  EmitResults();
}

// Results leave in arrival order; a result that arrives while lines are being
// handed out (they pump events) waits its turn.
void HarvestJobRunner::EmitResults() {
  if (emitting_) return;
  emitting_ = true;
  struct Reset {
    bool& flag;
    // The flag is cleared on every exit, including an exception thrown out of PumpEvents.
    ~Reset() { flag = false; }
  } reset{emitting_};
  while (!results_.empty()) {
    Result result = std::move(results_.front());
    results_.pop_front();
    if (result.found) {  // an unreadable file ends its job without a word
      for (const std::string_view line : *result.found) {
        Guarded("HarvestJob", [&] { emitLine_(std::string(line)); });
        PumpEvents();
      }
      status_.SetPanelText(0, HarvestJobDoneText(result.mode));
    }
    // Counted even for an unreadable file, so Idle still becomes true.
    ++handed_;
  }
}

void HarvestJobRunner::ShowProgress() {
  const HarvestJobQueue::Status now = queue_->Current();
  if (now.running) {
    status_.SetPanelText(0, HarvestJobProgressText(now.mode, now.size, now.position));
  } else if (now.waiting == 0) {
    progressTimer_->stop();
  }
}

}  // namespace sarvex
