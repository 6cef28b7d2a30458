// The crawl frontier over a damaged SQLite file: opening it either refuses it
// with CrawlStoreError or gives a frontier whose every call works or throws
// CrawlStoreError; nothing crashes or hangs, and a lease holds only with its
// own token until it is completed.
//
// Input: the frontier file's bytes.

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "scratch_folder.h"

namespace {

// A page's yield with a contact, a line and links, one of them new to every input.
sarvex::CrawlPageYield YieldOf(const std::string& address) {
  sarvex::CrawlPageYield yield;
  sarvex::SourcedContact contact;
  contact.record.Company = "\xB9\xAB\xCB\xBE fuzz";
  contact.record.Phone = "010-12345678";
  contact.source.kind = sarvex::HarvestSourceKind::Crawl;
  contact.source.address = address;
  yield.contacts = {contact};
  yield.lines = {{"\xD6\xD0", contact.source}};
  yield.links = {address + "/next", "http://fuzz.test/"};
  yield.loadedAddress = address + "/moved";
  return yield;
}

void Exercise(sarvex::CrawlFrontier& frontier) {
  frontier.Status();
  frontier.Contacts();
  frontier.Lines();
  const std::size_t added = frontier.Add({"http://fuzz.test/", "http://FUZZ.test/"});
  FUZZ_EXPECT(added <= 1);
  sarvex::CrawlLeaseAnswer answer = frontier.Lease();
  if (answer.kind != sarvex::CrawlLeaseAnswer::Kind::Leased) return;
  FUZZ_EXPECT(answer.lease.has_value());
  const sarvex::CrawlLease lease = *answer.lease;
  if (!frontier.Renew(lease)) return;
  FUZZ_EXPECT(!frontier.Complete(sarvex::CrawlLease{lease.id, lease.address, "", 1}, {}));
  if (frontier.Complete(lease, YieldOf(lease.address))) {
    FUZZ_EXPECT(!frontier.Fail(lease, "twice"));
  }
  frontier.Status();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sarvex::fuzz::ScratchFolder scratch("frontier");
  const std::filesystem::path file = scratch.HoldInput("crawl.db", data, size);
  try {
    sarvex::CrawlFrontierOptions options;
    options.worker = "fuzz:1";
    sarvex::SqliteCrawlFrontier frontier(file, options);
    Exercise(frontier);
  } catch (const sarvex::CrawlStoreError&) {
    // Refused, or damage found on the way: told, not crashed.
  }
  return 0;
}
