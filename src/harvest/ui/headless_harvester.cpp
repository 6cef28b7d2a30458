#include "harvest/ui/headless_harvester.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <exception>
#include <filesystem>
#include <vector>

#include "common/app_paths.h"
#include "common/appending_file.h"
#include "common/codepage.h"
#include "common/ui/browser_factory.h"
#include "common/write_all.h"
#include "harvest/deep_crawl.h"
#include "harvest/harvest_json.h"
#include "harvest/page_files.h"
#include "lists/contact_export.h"
#include "lists/contact_list.h"

namespace sarvex {
namespace {

std::string Prefix() { return "sarvex-harvest: "; }

// A page that started loading this often within its time and never completed
// keeps reloading itself (a refresh or a script that loads it again); a few
// redirects on the way to a slow page are far fewer.
constexpr int kStartsOfAReloadingPage = 10;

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
  PrivateRunFolder folder{"sarvex-harvest-"};
  PageFiles files{folder.Path()};
  HarvestPipeline pipeline;
  ContactList contacts;
  struct PageJob {
    HarvestJob job;
    HarvestSource source;  // the page whose file the job reads
  };
  std::deque<PageJob> jobs;
  AppendingFile jsonl{"\n"};    // open with --jsonl FILE
  AppendingFile lines{"\r\n"};  // --output's file, opened with the first line
  bool outputFailed = false;
  bool wrongUsage = false;  // the block selectors are none the engine can read
  int loaded = 0;
  int failed = 0;  // pages that gave nothing to harvest
};

// Where the pipeline delivers: lines to the output file, standard output or
// --jsonl's file, jobs to the queue run after each page, records to the list
// written at the end (and to --jsonl's file as they come).
class HeadlessHarvester::Outlet : public HarvestOutlet {
 public:
  explicit Outlet(HeadlessHarvester& owner) : owner_(owner) {}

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
    owner_.state_->jobs.push_back({job, source});
  }
  void AddContact(ContactRecord record, const HarvestSource& source) override {
    if (!owner_.command_.jsonlFile.empty()) owner_.WriteJson(ContactJson(record, source));
    owner_.state_->contacts.Append(std::move(record), &source);
  }

 private:
  HeadlessHarvester& owner_;
};

HeadlessHarvester::HeadlessHarvester(HarvestCommand command, BrowserFactory& browsers, int out,
                                     std::ostream& err)
    : command_(std::move(command)), browsers_(browsers), out_(out), err_(err) {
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

bool HeadlessHarvester::Load(const std::string& input, int timeoutMs, const PageHandler& harvest) {
  const std::optional<std::string> address = AddressOf(input);
  if (!address) {
    ++state_->failed;
    return false;
  }

  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  bool completed = false;
  bool harvestFailed = false;
  std::string problem;
  const auto answered = [&] { return completed || !problem.empty() || state_->wrongUsage; };
  // The page is harvested while the browser holds it: no copy of a big page.
  browser_->onDocumentComplete = [&](Browser&, const PageSnapshot& page) {
    if (answered()) return;
    loop.quit();
    if (page.resultBlockSelectorsInvalid) {
      // A command line fault, not the page's: no page can be harvested with it.
      state_->wrongUsage = true;
      return;
    }
    // The server's own error page is no page of results, as in the window.
    if (page.httpStatus >= 400) {
      problem = "the server answered with an error page, HTTP " + std::to_string(page.httpStatus);
      return;
    }
    completed = true;
    try {
      harvest(page);
    } catch (const std::exception& error) {
      err_ << Prefix() << "cannot harvest " << input << ": " << error.what() << '\n';
      harvestFailed = true;
    }
  };
  browser_->onLoadFailed = [&](Browser&, PageFailure failure, std::string_view reason) {
    if (answered()) return;
    switch (failure) {
      case PageFailure::Unreachable:
        problem = "the page could not be reached: " + GbkToUtf8(reason);
        break;
      case PageFailure::Unreadable:
        problem = "the page loaded but could not be read: " + GbkToUtf8(reason);
        break;
      case PageFailure::Download:
        problem = "the address gave a download, not a page";
        break;
    }
    loop.quit();
  };
  int starts = 0;
  browser_->onLoadStarted = [&](Browser&) { ++starts; };
  browser_->Navigate(*address);
  timeout.start(timeoutMs);
  if (!answered()) loop.exec();
  browser_->onDocumentComplete = nullptr;
  browser_->onLoadFailed = nullptr;
  browser_->onLoadStarted = nullptr;
  if (completed) {
    ++(harvestFailed ? state_->failed : state_->loaded);
    return true;
  }
  if (state_->wrongUsage) {
    err_ << Prefix() << "the block selectors are no CSS selectors the engine can read: "
         << GbkToUtf8(browser_->ResultBlockSelectors()) << "\nTry sarvex-harvest --help.\n";
    return false;
  }
  ++state_->failed;
  if (problem.empty()) {
    problem = starts >= kStartsOfAReloadingPage
                  ? "the page kept reloading itself"
                  : "no page within " + std::to_string(timeoutMs / 1000) + " seconds";
  }
  err_ << Prefix() << "cannot load " << input << ": " << problem << '\n';
  return false;
}

void HeadlessHarvester::RunJobs() {
  while (!state_->jobs.empty()) {
    const State::PageJob job = std::move(state_->jobs.front());
    state_->jobs.pop_front();
    if (std::optional<std::vector<std::string>> found = RunHarvestJob(job.job)) {
      state_->pipeline.EmitJobLines(std::move(*found), job.source);
    }
  }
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

void HeadlessHarvester::OutputFailed(const std::string& reason) {
  if (state_->outputFailed) return;
  err_ << Prefix() << reason << '\n';
  state_->outputFailed = true;
}

void HeadlessHarvester::WriteContacts() {
  if (command_.csvFile.empty()) return;
  const std::vector<ContactRecord> rows = state_->contacts.Rows();
  if (command_.csvFile == "-") {
    WriteOut(ContactsToCsv(ContactColumnCaptionsGbk(), rows));
    return;
  }
  const FileResult written = WriteContactsCsv(command_.csvFile, ContactColumnCaptionsGbk(), rows);
  if (!written) OutputFailed("cannot write the contacts: " + written.error);
}

bool HeadlessHarvester::OutputsWritable() {
  for (const std::string* file : {&command_.outputFile, &command_.csvFile, &command_.jsonlFile}) {
    if (file->empty() || *file == "-") continue;
    if (const std::string problem = OutputProblem(*file); !problem.empty()) {
      err_ << Prefix() << "cannot write " << *file << ": " << problem << '\n';
      return false;
    }
  }
  return true;
}

void HeadlessHarvester::Crawl() {
  CrawlLists lists;
  QElapsedTimer clock;
  clock.start();
  const qint64 budgetMs = static_cast<qint64>(command_.maxSeconds) * 1000;
  std::optional<std::string> next = command_.inputs.front();
  // Every page tried counts, loaded or not: dead links cannot keep a crawl going.
  for (int tried = 0;
       next && tried < command_.maxPages && !state_->outputFailed && !state_->wrongUsage; ++tried) {
    qint64 timeoutMs = static_cast<qint64>(command_.timeoutSeconds) * 1000;
    if (budgetMs > 0) {
      const qint64 left = budgetMs - clock.elapsed();
      if (left <= 0) {
        err_ << Prefix() << "crawl ended after " << command_.maxSeconds << " seconds\n";
        break;
      }
      timeoutMs = std::min(timeoutMs, left);
    }
    std::optional<std::string> following;
    const bool loaded = Load(*next, static_cast<int>(timeoutMs), [&](const PageSnapshot& page) {
      following = state_->pipeline.CrawlPage(page, command_.options, command_.filters, true, lists);
    });
    if (loaded) {
      RunJobs();
    } else {
      following = TakeNextCrawlAddress(lists);
    }
    next = following ? std::optional<std::string>(GbkToUtf8(*following)) : std::nullopt;
  }
}

int HeadlessHarvester::Run() {
  if (!OutputsWritable()) return kHarvestOutputFailed;
  try {
    outlet_ = std::make_unique<Outlet>(*this);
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
  host_ = std::make_unique<QWidget>();
  // Laid out as on a screen: a page laid out in a box of no width breaks its
  // text at every character, and a big page then runs the engine out of memory.
  host_->resize(1280, 1024);
  browser_ = browsers_.Create(host_.get());
  browser_->SetSilent(true);
  if (command_.blockSelectors) {
    browser_->SetResultBlockSelectors(*command_.blockSelectors);
  } else if (!command_.crawl && origin_.engine) {
    browser_->SetResultBlockSelectors(std::string(origin_.engine->resultSelectors));
  }

  if (command_.crawl) {
    Crawl();
  } else {
    for (const std::string& input : command_.inputs) {
      if (state_->outputFailed || state_->wrongUsage) break;
      const bool loaded =
          Load(input, command_.timeoutSeconds * 1000, [&](const PageSnapshot& page) {
            state_->pipeline.HarvestResultPage(page, origin_, command_.options);
          });
      if (loaded) RunJobs();
    }
  }
  if (state_->wrongUsage) return kHarvestWrongUsage;
  if (!state_->outputFailed) WriteContacts();
  for (AppendingFile* file : {&state_->jsonl, &state_->lines}) {
    if (const FileResult closed = file->Close(); !closed) OutputFailed(closed.error);
  }
  if (state_->outputFailed) return kHarvestOutputFailed;
  if (state_->loaded == 0) {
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
