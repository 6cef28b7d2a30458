#pragma once
// sarvex-harvest's work: each page of a HarvestCommand loaded in a browser of
// the program's browser layer that is never shown, harvested like a result page
// (or crawled from a start page), lines written as they come, page-file jobs run
// after each page, contact records written at the end as the "csv" export does.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/browser.h"
#include "harvest/harvest_cli.h"
#include "harvest/harvest_pipeline.h"
#include "search/search_engine_table.h"

class QWidget;

namespace sarvex {

class BrowserFactory;

class HeadlessHarvester : public QObject {
  Q_OBJECT
 public:
  // Lines, JSON and CSV meant for standard output are written to the file
  // descriptor `out`, unbuffered, so that a failed write is seen at once.
  HeadlessHarvester(HarvestCommand command, BrowserFactory& browsers, int out, std::ostream& err);
  ~HeadlessHarvester() override;

  // Loads and harvests everything; the exit status (HarvestExit): every page
  // harvested, wrong usage, some page failed, or an output not written.
  int Run();

 private:
  class Outlet;
  using PageHandler = std::function<void(const PageSnapshot&)>;
  // Loads one address and hands its document to `harvest`; false (the reason
  // told on `err_`) when no document came within `timeoutMs`.
  bool Load(const std::string& input, int timeoutMs, const PageHandler& harvest);
  // The address to hand the browser (GBK): an address with its scheme, or an
  // existing local file as an absolute path; nothing (told on `err_`) otherwise.
  std::optional<std::string> AddressOf(const std::string& input);
  void Crawl();
  void RunJobs();
  // Whether the output and CSV files may be written; the reason told otherwise.
  bool OutputsWritable();
  void WriteContacts();
  // One JSON line to --jsonl's file or standard output.
  void WriteJson(const std::string& json);
  // To standard output; a failed write ends the output, told on `err_`.
  void WriteOut(std::string_view bytes);
  // The first output that fails is told with its reason, and ends the harvest.
  void OutputFailed(const std::string& reason);

  HarvestCommand command_;
  const SearchEngineTable engines_ = SearchEngineTable::Default();
  // Where the given pages come from: --engine-tag's engine, or none.
  PageOrigin origin_;
  BrowserFactory& browsers_;
  const int out_;
  std::ostream& err_;
  class State;
  std::unique_ptr<Outlet> outlet_;  // before state_: its pipeline delivers there
  std::unique_ptr<State> state_;
  std::unique_ptr<QWidget> host_;  // after state_: its browser goes before the page files
  Browser* browser_ = nullptr;     // in host_
};

}  // namespace sarvex
