#pragma once
// GetTheMail for the window: page-file jobs scanned on a worker thread, their
// lines handed to the harvest output on the interface thread in job order, the
// progress shown in panel 0 of the status bar, refreshed by time ("提取.." or
// "提取..." with the file size and position), then "完成" or "完成!".

#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "harvest/harvest_job_queue.h"

class QTimer;

namespace sarvex {

class StatusPanelBar;

class HarvestJobRunner : public QObject {
  Q_OBJECT
 public:
  using LineOut = std::function<void(std::string line)>;

  HarvestJobRunner(StatusPanelBar& status, LineOut emitLine, QObject* parent = nullptr);
  ~HarvestJobRunner() override;

  // Starts a job; its lines come back later through emitLine.
  void Start(const HarvestJob& job);

  // Waits for every job started so far and hands out its lines (the close step:
  // lines bound for "data.txt" must not be lost).
  void Finish();

  // No job waiting, running or with lines still to hand out.
  bool Idle() const;

 private:
  struct Result {
    HarvestJobMode mode;
    std::optional<FoundLines> found;
  };
  void Delivered(Result result);
  void EmitResults();
  void ShowProgress();

  StatusPanelBar& status_;
  LineOut emitLine_;
  QTimer* progressTimer_;
  std::deque<Result> results_;
  bool emitting_ = false;
  std::uint64_t started_ = 0;
  std::uint64_t handed_ = 0;                // jobs whose lines have all been handed out
  std::unique_ptr<HarvestJobQueue> queue_;  // last: its thread ends before the rest goes
};

}  // namespace sarvex
