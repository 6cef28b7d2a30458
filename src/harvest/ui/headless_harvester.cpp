/*
 * Runs a harvest without a window. Output files are checked before anything is made; then State
 * gets a private run folder, and either each input is loaded through PageLoader or the first input
 * starts a CrawlWorker. Pages reach HarvestPipeline, whose Outlet writes lines to the output file,
 * standard output or the JSON-lines file, queues jobs and collects contacts. Jobs run after each
 * loaded page, and contacts are written as CSV at the end. The first write failure is reported
 * once, and every later write is skipped. Run turns the final state into an exit code.
 */
#include "harvest/ui/headless_harvester.h"

#include <QEventLoop>
#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <vector>

#include "common/app_paths.h"
#include "common/appending_file.h"
#include "common/codepage.h"
#include "common/ui/browser_factory.h"
#include "common/write_all.h"
#include "harvest/crawl_store_commands.h"
#include "harvest/deep_crawl.h"
#include "harvest/harvest_json.h"
#include "harvest/page_files.h"
#include "harvest/ui/crawl_worker.h"
#include "harvest/ui/page_loader.h"
#include "lists/contact_export.h"
#include "lists/contact_list.h"

namespace sarvex {
namespace {

std::string Prefix() { return "sarvex-harvest: "; }

bool IsWebAddress(const std::string& input) {
  const std::string lower = LowerAscii(input);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Why `file` cannot be written to, or empty when it may be: its folder must exist
// (nothing is made on the user's behalf) and it must not be a folder itself.
std::string OutputProblem(const std::string& file) {
  std::error_code error;
  const std::filesystem::path path(file);
  if (std::filesystem::is_directory(path, error)) return file + " is a folder";
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!std::filesystem::is_directory(folder, error)) {
    return "the folder " + folder.string() + " does not exist";
  }
  return {};
}

}  // namespace

class HeadlessHarvester::State {
 public:
  explicit State(HarvestOutlet& outlet) : pipeline(files, outlet) {}
  // Declared before files, so the folder exists before files takes its path; pipeline follows
  // files for the same reason.
  PrivateRunFolder folder{"sarvex-harvest-"};
  PageFiles files{folder.Path()};
  HarvestPipeline pipeline;
  ContactList contacts;
  std::deque<SourcedJob> jobs;
  AppendingFile jsonl{"\n"};    // open with --jsonl FILE
  // Opened only on the first line, so a run that yields no line creates no file.
  AppendingFile lines{"\r\n"};  // --output's file, opened with the first line
  bool outputFailed = false;
  bool wrongUsage = false;  // the block selectors are none the engine can read
  int loaded = 0;
  int failed = 0;  // pages that gave nothing to harvest
  std::optional<CrawlWorker::End> crawlEnd;
};

// Where the pipeline delivers: lines to the output file, standard output or
// --jsonl's file, jobs to the queue run after each page, records to the list
// written at the end (and to --jsonl's file as they come).
class HeadlessHarvester::Outlet : public HarvestOutlet {
 public:
  explicit Outlet(HeadlessHarvester& owner) : owner_(owner) {}

  // outputFailed is checked again after WriteJson, which may have just failed. With an output
  // file, lines go only there. Otherwise they go to standard output, unless the JSON lines already
  // use it ("-"). They are converted to UTF-8 unless gbkOutput is set.
  void EmitLine(std::string line, const HarvestSource& source) override {
    State& s = *owner_.state_;
    const HarvestCommand& c = owner_.command_;
    if (s.outputFailed) return;
    if (!c.jsonlFile.empty()) owner_.WriteJson(LineJson(line, source));
    if (s.outputFailed) return;
    if (!c.outputFile.empty()) {
      FileResult written = s.lines.IsOpen() ? FileResult{} : s.lines.Open(c.outputFile);
      if (written) written = s.lines.Append(line + "\r\n");
      if (!written) owner_.OutputFailed("cannot write the lines: " + written.error);
      return;
    }
    if (c.jsonlFile == "-") return;
    owner_.WriteOut((c.gbkOutput ? line : GbkToUtf8(line)) + '\n');
  }
  void StartJob(const HarvestJob& job, const HarvestSource& source) override {
    // Queued jobs run only after the whole page has been harvested, through RunJobs in Run's loop.
    owner_.state_->jobs.push_back({job, source});
  }
  void AddContact(ContactRecord record, const HarvestSource& source) override {
    // A contact is written as JSON as it arrives and is also kept for the CSV written at the end.
    if (!owner_.command_.jsonlFile.empty()) owner_.WriteJson(ContactJson(record, source));
    owner_.state_->contacts.Append(std::move(record), &source);
  }

 private:
  HeadlessHarvester& owner_;
};

HeadlessHarvester::HeadlessHarvester(HarvestCommand command, BrowserFactory& browsers, int out,
                                     std::ostream& err)
    : command_(std::move(command)), browsers_(browsers), out_(out), err_(err) {
  // Without an engine, origin_ keeps its default, and Run's selectors fall back to an empty
  // string.
  if (command_.engine) origin_ = {HarvestSourceKind::Engine, engines_.Engine(*command_.engine), {}};
}

HeadlessHarvester::~HeadlessHarvester() = default;

std::optional<std::string> HeadlessHarvester::AddressOf(const std::string& input) {
  if (IsWebAddress(input)) return Utf8ToGbk(input);
  if (input.find("://") != std::string::npos) {
    err_ << Prefix() << "cannot load " << input << ": only http:// and https:// addresses\n";
    return std::nullopt;
  }
  std::error_code error;
  const std::filesystem::path path(input);
  if (std::filesystem::is_directory(path, error)) {
    err_ << Prefix() << "cannot load " << input << ": it is a folder\n";
    return std::nullopt;
  }
  if (std::filesystem::is_regular_file(path, error)) {
    return Utf8ToGbk(std::filesystem::absolute(path, error).string());
  }
  err_ << Prefix() << "cannot load " << input
       << ": no such file (web addresses start with http:// or https://)\n";
  return std::nullopt;
}

bool HeadlessHarvester::Load(const std::string& input) {
  const std::optional<std::string> address = AddressOf(input);
  if (!address) {
    ++state_->failed;
    return false;
  }
  std::optional<PageLoadOutcome> outcome;
  QEventLoop loop;
  // The timeout is given in milliseconds: e.g. 30 seconds becomes 30000.
  loader_->Start(
      *address, command_.timeoutSeconds * 1000,
      [&](const PageSnapshot& page) {
        state_->pipeline.HarvestResultPage(page, origin_, command_.options);
      },
      [&](const PageLoadOutcome& over) {
        outcome = over;
        loop.quit();
      });
  // The outcome callback may run inside Start; the nested loop is entered only when it has not.
  if (!outcome) loop.exec();
  err_ << PageLoadReport(input, *outcome);
  switch (outcome->kind) {
    case PageLoadOutcome::Kind::Harvested:
      ++state_->loaded;
      return true;
    // Bad selectors are not counted as a failed page; wrongUsage makes Run stop loading and return
    // kHarvestWrongUsage.
    case PageLoadOutcome::Kind::BadSelectors:
      state_->wrongUsage = true;
      return false;
    case PageLoadOutcome::Kind::HarvestFailed:
    case PageLoadOutcome::Kind::LoadFailed:
      break;
  }
  ++state_->failed;
  return false;
}

void HeadlessHarvester::WriteJson(const std::string& json) {
  if (state_->outputFailed) return;
  if (command_.jsonlFile == "-") {
    WriteOut(json + '\n');
  } else if (const FileResult written = state_->jsonl.Append(json + '\n'); !written) {
    OutputFailed(written.error);
  }
}

void HeadlessHarvester::WriteOut(std::string_view bytes) {
  if (state_->outputFailed) return;
  if (const int error = WriteAll(out_, bytes)) {
    OutputFailed(FileFailure("standard output", "cannot write to", error).error);
  }
}

// Only the first reason is reported; later failures return here at once.
void HeadlessHarvester::OutputFailed(const std::string& reason) {
  if (state_->outputFailed) return;
  err_ << Prefix() << reason << '\n';
  state_->outputFailed = true;
}

void HeadlessHarvester::WriteContacts() {
  if (command_.csvFile.empty()) return;
  const std::vector<ContactRecord> rows = state_->contacts.Rows();
  // "-" sends the CSV to standard output, after any lines already written there.
  if (command_.csvFile == "-") {
    WriteOut(ContactsToCsv(ContactColumnCaptionsGbk(), rows));
    return;
  }
  const FileResult written = WriteContactsCsv(command_.csvFile, ContactColumnCaptionsGbk(), rows);
  if (!written) OutputFailed("cannot write the contacts: " + written.error);
}

bool HeadlessHarvester::OutputsWritable() {
  // Every named file is checked before anything is created; "-" means standard output and needs no
  // check.
  for (const std::string* file : {&command_.outputFile, &command_.csvFile, &command_.jsonlFile}) {
    if (file->empty() || *file == "-") continue;
    if (const std::string problem = OutputProblem(*file); !problem.empty()) {
      err_ << Prefix() << "cannot write " << *file << ": " << problem << '\n';
      return false;
    }
  }
  return true;
}

bool HeadlessHarvester::DeliverCrawledPage(const CrawlPageYield& yield) {
  for (const SourcedLine& line : yield.lines) outlet_->EmitLine(line.line, line.source);
  for (const SourcedContact& contact : yield.contacts) {
    outlet_->AddContact(contact.record, contact.source);
  }
  // Reports whether output still works once the page has been delivered.
  return !state_->outputFailed;
}

void HeadlessHarvester::Crawl() {
  // A crawl uses only the first input as its start address.
  const std::optional<std::string> start = AddressOf(command_.inputs.front());
  if (!start) {
    ++state_->failed;
    return;
  }
  const std::string worker = CrawlWorkerName();
  std::unique_ptr<CrawlFrontier> frontier;
  try {
    frontier = OpenCommandFrontier(command_, worker);
  } catch (const CrawlStoreError& error) {
    // A frontier that cannot be opened ends the run as StoreFailed without loading any page.
    err_ << Prefix() << "cannot open the crawl's frontier: " << error.what() << '\n';
    state_->crawlEnd = CrawlWorker::End::StoreFailed;
    return;
  }
  CrawlWorkerSettings settings;
  settings.start = *start;
  settings.options = command_.options;
  settings.filters = command_.filters;
  settings.blockSelectors = command_.blockSelectors.value_or(std::string());
  settings.parallel = command_.parallel;
  settings.maxPages = command_.maxPages;
  settings.maxSeconds = command_.maxSeconds;
  settings.timeoutSeconds = command_.timeoutSeconds;
  settings.lease = std::chrono::seconds(command_.leaseSeconds);
  settings.worker = worker;
  CrawlWorker crawler(
      *frontier, browsers_, state_->files, std::move(settings),
      [this](const CrawlPageYield& yield) { return DeliverCrawledPage(yield); }, err_);
  // worker_ is set only while Run blocks, so Stop can reach the crawler; stopRequested_ covers a
  // Stop that came before the crawler existed.
  worker_ = &crawler;
  if (stopRequested_) crawler.Stop();
  state_->crawlEnd = crawler.Run();
  worker_ = nullptr;
  state_->loaded += crawler.Loaded();
  state_->failed += crawler.Failed();
  switch (*state_->crawlEnd) {
    case CrawlWorker::End::WrongUsage:
      state_->wrongUsage = true;
      break;
    case CrawlWorker::End::Stopped:
      err_ << Prefix() << "stopped after " << crawler.Tried()
           << (crawler.Tried() == 1 ? " page" : " pages")
           << "; the pages under way were given back to the crawl's frontier\n";
      break;
    case CrawlWorker::End::Finished:
      if (crawler.Tried() == 0) err_ << Prefix() << "the crawl has no page left to load\n";
      break;
    case CrawlWorker::End::Bounded:
    case CrawlWorker::End::StoreFailed:
    case CrawlWorker::End::OutputFailed:
      break;
  }
}

void HeadlessHarvester::Stop() {
  stopRequested_ = true;
  if (worker_) worker_->Stop();
}

// The exit code is decided in order: unwritable outputs, wrong usage (before contacts are
// written), write or close failures, store failure, stop, then page failures. Example: three
// inputs with one failing prints "1 page of 3 failed" and returns kHarvestPageFailed.
int HeadlessHarvester::Run() {
  if (!OutputsWritable()) return kHarvestOutputFailed;
  try {
    outlet_ = std::make_unique<Outlet>(*this);
    // Making State creates the private run folder; any exception from it ends the run before a
    // page is loaded.
    state_ = std::make_unique<State>(*outlet_);
  } catch (const std::exception& error) {
    err_ << Prefix() << "cannot make a folder for the page files: " << error.what() << '\n';
    return kHarvestOutputFailed;
  }
  if (!command_.jsonlFile.empty() && command_.jsonlFile != "-") {
    if (const FileResult opened = state_->jsonl.Open(command_.jsonlFile); !opened) {
      err_ << Prefix() << opened.error << '\n';
      return kHarvestOutputFailed;
    }
  }
  if (command_.crawl) {
    Crawl();
  } else {
    loader_ = std::make_unique<PageLoader>(
        browsers_, command_.blockSelectors.value_or(
                       origin_.engine ? std::string(origin_.engine->resultSelectors) : ""));
    for (const std::string& input : command_.inputs) {
      // Loading stops at the first output failure or wrong usage; the remaining inputs are not
      // tried.
      if (state_->outputFailed || state_->wrongUsage) break;
      if (Load(input)) state_->pipeline.RunJobs(state_->jobs);
    }
  }
  if (state_->wrongUsage) return kHarvestWrongUsage;
  if (!state_->outputFailed) WriteContacts();
  // Both files are closed even when unused or already failed; a close failure counts as an output
  // failure.
  for (AppendingFile* file : {&state_->jsonl, &state_->lines}) {
    if (const FileResult closed = file->Close(); !closed) OutputFailed(closed.error);
  }
  if (state_->outputFailed) return kHarvestOutputFailed;
  if (state_->crawlEnd == CrawlWorker::End::StoreFailed) return kHarvestStoreFailed;
  if (state_->crawlEnd == CrawlWorker::End::Stopped) return kHarvestStopped;
  // A crawl may end with nothing loaded and nothing failed: other workers did
  // its pages, or its leases ran out.
  if (state_->loaded == 0 && state_->failed > 0) {
    err_ << Prefix() << "no page could be loaded\n";
    return kHarvestPageFailed;
  }
  if (state_->failed > 0) {
    err_ << Prefix() << state_->failed << (state_->failed == 1 ? " page" : " pages") << " of "
         << state_->loaded + state_->failed << " failed\n";
    return kHarvestPageFailed;
  }
  return kHarvestEveryPage;
}

}  // namespace sarvex
