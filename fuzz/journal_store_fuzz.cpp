// The contact journal over a damaged file: opening it, writing this run's rows
// and reading an earlier run never crash, and every row read names one of the
// run's sources or none.
//
// Input: the journal file's bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "lists/contact_journal_store.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sarvex::fuzz::ScratchFolder scratch("journal");
  const std::filesystem::path file = scratch.HoldInput("contacts.db", data, size);

  sarvex::ContactJournalStore store(file);
  if (!store.Open().empty()) return 0;
  sarvex::HarvestSource source;
  source.address = "http://example.com/";
  sarvex::ContactRecord record;
  record.Company = "\xD6\xD0";
  store.Write({sarvex::JournalSourceAdded{1, source}, sarvex::JournalRowAdded{1, 1, record}});

  sarvex::JournalRun run;
  if (!store.HoldLatestEarlierRun(run).empty()) return 0;
  FUZZ_EXPECT(run.id != store.Run() || run.id == 0);
  for (const sarvex::JournalRun::Row& row : run.rows) {
    FUZZ_EXPECT(row.source == sarvex::JournalRun::kNoSource || row.source < run.sources.size());
  }
  return 0;
}
