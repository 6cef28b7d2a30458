#pragma once
// sarvex-harvest's work: each page of a HarvestCommand loaded in a browser of
// the program's browser layer that is never shown, harvested like a result page
// (or crawled from a start page by a CrawlWorker), lines written as they come,
// page-file jobs run after each page, contact records written at the end as the
// "csv" export does.

#include <QObject>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/browser.h"
#include "harvest/harvest_cli.h"
#include "harvest/harvest_pipeline.h"
#include "search/search_engine_table.h"

namespace sarvex {

class BrowserFactory;
class CrawlWorker;
class PageLoader;
struct CrawlPageYield;

class HeadlessHarvester : public QObject {
  Q_OBJECT
 public:
  // Lines, JSON and CSV meant for standard output are written to the file
  // descriptor `out`, unbuffered, so that a failed write is seen at once.
  HeadlessHarvester(HarvestCommand command, BrowserFactory& browsers, int out, std::ostream& err);
  ~HeadlessHarvester() override;

  // Loads and harvests everything; the exit status (HarvestExit): every page
  // harvested, wrong usage, some page failed, an output not written, the
  // crawl's frontier failed, or the crawl stopped.
  int Run();

  // Ends a crawl early (a termination signal): no more pages are taken, those
  // under way are given back, and Run returns once what was done is written.
  void Stop();

 private:
  class Outlet;
  // Loads one page given on the command line and harvests it as a result page;
  // false (the reason told on `err_`) when it was not harvested.
  bool Load(const std::string& input);
  // The address to hand the browser (GBK): an address with its scheme, or an
  // existing local file as an absolute path; nothing (told on `err_`) otherwise.
  std::optional<std::string> AddressOf(const std::string& input);
  // The crawl's end told on `err_`, and whether it ends the run otherwise
  // than by its pages.
  void Crawl();
  // A crawled page's findings, taken by the frontier, to the outputs; false
  // once an output failed.
  bool DeliverCrawledPage(const CrawlPageYield& yield);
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
  std::unique_ptr<PageLoader> loader_;  // after state_: its browser goes before the page files
  CrawlWorker* worker_ = nullptr;       // while the crawl runs
  bool stopRequested_ = false;
};

}  // namespace sarvex
