/*
 * Harvests pages without a window. Each input is loaded in a hidden browser and harvested either
 * as a result page or as a step of a crawl, and its page-file jobs are run at once. Lines go to an
 * output file or to standard output, and contacts are collected and written as CSV at the end.
 * State holds the run's page-file folder, contacts and job queue, and Sink feeds findings into it
 * and into the outputs. Run returns the exit code.
 */
#include "harvest/headless_harvester.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <vector>

#include "app/app_paths.h"
#include "browser/browser_factory.h"
#include "common/codepage.h"
#include "harvest/deep_crawl.h"
#include "harvest/harvest_output.h"
#include "harvest/harvest_sink.h"
#include "harvest/page_files.h"
#include "harvest/page_harvester.h"
#include "lists/contact_export.h"
#include "lists/contact_list.h"

namespace sarvex {
namespace {

// After the browser says a load is over, the document follows at once unless
// the address could not be loaded at all.
constexpr int kDocumentGraceMs = 5000;

std::string Prefix() { return "sarvex-harvest: "; }

}  // namespace

class HeadlessHarvester::State {
 public:
  PrivateRunFolder folder{"sarvex-harvest-"};
  PageFiles files{folder.Path()};
  ContactList contacts;
  std::deque<HarvestJob> jobs;
  // Set by the first failed write to the output file. After that, later lines are dropped and
  // neither loop takes another page.
  bool outputFailed = false;
  // Counts pages that loaded. It bounds the crawl by maxPages and makes Run fail when it stays
  // zero.
  int loaded = 0;
};

class HeadlessHarvester::Sink : public HarvestSink {
 public:
  explicit Sink(HeadlessHarvester& owner) : owner_(owner) {}

  void EmitLine(std::string line) override {
    State& s = *owner_.state_;
    const HarvestCommand& c = owner_.command_;
    if (s.outputFailed) return;
    if (!c.outputFile.empty()) {
      if (const FileResult written = AppendHarvestLine(c.outputFile, line); !written) {
        owner_.err_ << Prefix() << "cannot write the lines: " << written.error << '\n';
        s.outputFailed = true;
      }
      return;
    }
    // Lines are held in GBK and are written as UTF-8 unless GBK output was asked for.
    owner_.out_ << (c.gbkOutput ? line : GbkToUtf8(line)) << '\n';
  }
  void StartJob(const HarvestJob& job) override { owner_.state_->jobs.push_back(job); }
  void AddContact(ContactRecord record) override {
    owner_.state_->contacts.Append(std::move(record));
  }

 private:
  HeadlessHarvester& owner_;
};

HeadlessHarvester::HeadlessHarvester(HarvestCommand command, BrowserFactory& browsers,
                                     std::ostream& out, std::ostream& err)
    : command_(std::move(command)), browsers_(browsers), out_(out), err_(err) {}

HeadlessHarvester::~HeadlessHarvester() { delete host_; }

std::optional<std::string> HeadlessHarvester::AddressOf(const std::string& input) {
  // Anything containing "://" is taken as an address as given. Otherwise an existing regular file
  // is turned into its absolute path.
  if (input.find("://") != std::string::npos) return Utf8ToGbk(input);
  std::error_code error;
  const std::filesystem::path path(input);
  if (std::filesystem::is_regular_file(path, error)) {
    return Utf8ToGbk(std::filesystem::absolute(path, error).string());
  }
  err_ << Prefix() << "cannot load " << input
       << ": no such file (web addresses start with http:// or https://)\n";
  return std::nullopt;
}

std::optional<PageSnapshot> HeadlessHarvester::Load(const std::string& input) {
  const std::optional<std::string> address = AddressOf(input);
  if (!address) return std::nullopt;

  QEventLoop loop;
  QTimer grace;
  grace.setSingleShot(true);
  grace.setInterval(kDocumentGraceMs);
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.setInterval(command_.timeoutSeconds * 1000);
  std::optional<PageSnapshot> page;
  QObject::connect(&grace, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  const std::string done = Gbk("完成");
  browser_->onDocumentComplete = [&](Browser&, const PageSnapshot& snapshot) {
    if (page) return;
    page = snapshot;
    loop.quit();
  };
  browser_->onStatusTextChange = [&](Browser&, std::string_view text) {
    // The GBK status text 完成 with no document yet starts the grace timer, which ends the wait
    // after 5 seconds if no document follows.
    if (text == done && !page) grace.start();
  };
  browser_->Navigate(*address);
  timeout.start();
  if (!page) loop.exec();
  // The callbacks capture this call's locals by reference, so they are cleared before it returns.
  browser_->onDocumentComplete = nullptr;
  browser_->onStatusTextChange = nullptr;
  if (!page) {
    // If the timeout is still running, the grace timer ended the wait. Otherwise the whole limit
    // passed: for example, 30 seconds was set as 30000 ms above.
    err_ << Prefix() << "cannot load " << input << ": "
         << (timeout.isActive()
                 ? "the page could not be reached"
                 : "no page within " + std::to_string(command_.timeoutSeconds) + " seconds")
         << '\n';
    return std::nullopt;
  }
  ++state_->loaded;
  return page;
}

void HeadlessHarvester::RunJobs() {
  Sink sink(*this);
  while (!state_->jobs.empty()) {
    const HarvestJob job = state_->jobs.front();
    state_->jobs.pop_front();
    // Lines found in page files go through Sink, so they follow the same output choice and stop
    // after a failed write.
    if (std::optional<std::vector<std::string>> found = RunHarvestJob(job)) {
      for (std::string& line : *found) sink.EmitLine(std::move(line));
    }
  }
}

bool HeadlessHarvester::WriteContacts() {
  if (command_.csvFile.empty()) return true;
  const std::vector<ContactRecord> rows = state_->contacts.Rows();
  if (command_.csvFile == "-") {
    out_ << ContactsToCsv(ContactColumnCaptionsGbk(), rows);
    return true;
  }
  const FileResult written = WriteContactsCsv(command_.csvFile, ContactColumnCaptionsGbk(), rows);
  if (!written) err_ << Prefix() << "cannot write the contacts: " << written.error << '\n';
  return written.ok;
}

int HeadlessHarvester::Run() {
  try {
    state_ = std::make_unique<State>();
  } catch (const std::exception& error) {
    err_ << Prefix() << "cannot make a folder for the page files: " << error.what() << '\n';
    return 1;
  }
  host_ = new QWidget;
  browser_ = browsers_.Create(host_);
  browser_->SetSilent(true);
  Sink sink(*this);
  const HarvestOptions& options = command_.options;

  if (command_.crawl) {
    CrawlLists lists;
    // The crawl starts from the first input alone, and front() needs at least one input.
    std::optional<std::string> next = command_.inputs.front();
    while (next && state_->loaded < command_.maxPages && !state_->outputFailed) {
      const std::optional<PageSnapshot> page = Load(*next);
      if (page) {
        next = CrawlStep(*page, options, command_.filters, true, state_->files, sink, lists);
        RunJobs();
      } else {
        // A page that fails to load does not count against maxPages, and the next address comes
        // from the crawl lists.
        next = TakeNextCrawlAddress(lists);
      }
      // CrawlStep gives GBK addresses, but Load takes UTF-8 input, since AddressOf converts it to
      // GBK.
      if (next) next = GbkToUtf8(*next);
    }
  } else {
    for (const std::string& input : command_.inputs) {
      if (state_->outputFailed) break;
      const std::optional<PageSnapshot> page = Load(input);
      if (!page) continue;
      HarvestResultPage(*page, command_.engineTag, options, state_->files, sink);
      RunJobs();
    }
  }
  // Flushed before the contacts, so the lines come before a CSV that is also written to standard
  // output.
  out_.flush();
  const bool contactsWritten = WriteContacts();
  out_.flush();
  if (state_->loaded == 0) {
    err_ << Prefix() << "no page could be loaded\n";
    return 1;
  }
  return state_->outputFailed || !contactsWritten ? 1 : 0;
}

}  // namespace sarvex
