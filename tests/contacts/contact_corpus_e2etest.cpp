// The contact page corpus (tests/fixtures/contact_pages) through sarvex-harvest
// and the browser engine, as local files: each page gives the records it shows,
// each with exactly its fields, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/contact_corpus.h"
#include "tests/support/contact_corpus_harvest.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

std::filesystem::path CorpusDir() { return FixturePath("contact_pages"); }

TEST(ContactCorpus, EachPageGivesTheRecordsItShows) {
  const std::vector<CorpusPage> pages = LoadContactCorpus(CorpusDir());
  const CorpusHarvest harvest = HarvestCorpus(CorpusDir(), pages);
  ASSERT_EQ(harvest.status, 0) << harvest.errors;
  EXPECT_EQ(harvest.errors, "");  // every page loaded

  for (const CorpusPage& page : pages) {
    SCOPED_TRACE(page.file);
    const std::vector<ContactRecord>& found = harvest.FoundOn(page.file);
    const RecordPairing pairing = PairRecords(page.expected, found);
    for (const auto& [e, f] : pairing.pairs) {
      const std::string differences = FieldDifferences(page.expected[e], found[f]);
      EXPECT_TRUE(differences.empty()) << "record " << e + 1 << ":\n" << differences;
    }
    for (const std::size_t e : pairing.missed) {
      ADD_FAILURE() << "record " << e + 1 << " not harvested:\n" << RecordText(page.expected[e]);
    }
    for (const std::size_t f : pairing.spurious) {
      ADD_FAILURE() << "harvested, but not on the page:\n" << RecordText(found[f]);
    }
  }
}

// The rules the program had before stay on offer; they are scored in
// bench/contacts, not here.
TEST(ContactCorpus, TheOriginalRulesStillHarvestTheCorpus) {
  const std::vector<CorpusPage> pages = LoadContactCorpus(CorpusDir());
  const CorpusHarvest harvest = HarvestCorpus(CorpusDir(), pages, {"--contact-rules", "original"});
  ASSERT_EQ(harvest.status, 0) << harvest.errors;
  EXPECT_FALSE(harvest.found.empty());
}

}  // namespace
}  // namespace sarvex::test
