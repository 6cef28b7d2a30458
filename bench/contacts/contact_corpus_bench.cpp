// How well the contact rules read today's company pages: sarvex-harvest
// harvests the contact page corpus (tests/fixtures/contact_pages) with the
// original rules, then with the enhanced ones, and each run's records are
// scored field by field against the records the pages show. A figure of
// quality, not of speed: run it after changing the rules.
//
// Goals for the enhanced rules over all fields: recall (correct/expected) at
// least 95%, precision (correct/found) at least 98%.

#include <QCoreApplication>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/contact_corpus.h"
#include "tests/support/contact_corpus_harvest.h"
#include "tests/support/fixtures.h"

namespace {

using namespace sarvex::test;

constexpr double kRecallGoal = 95.0;
constexpr double kPrecisionGoal = 98.0;

double Percent(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

// Scores one rule set's run; false when the run failed.
bool ScoreRules(const std::string& rules, const std::filesystem::path& dir,
                const std::vector<CorpusPage>& pages, FieldScore& all) {
  const CorpusHarvest harvest = HarvestCorpus(dir, pages, {"--contact-rules", rules});
  if (harvest.status != 0) {
    std::cerr << rules << " rules: sarvex-harvest ended with " << harvest.status << "\n"
              << harvest.errors;
    return false;
  }
  FieldScores scores{};
  for (const CorpusPage& page : pages) scores += ScorePage(page.expected, harvest.FoundOn(page.file));
  all = AllFields(scores);
  std::cout << "\n" << rules << " rules\n" << FormatFieldScores(scores);
  std::cout.precision(1);
  std::cout << std::fixed << "all fields: recall " << all.correct << "/" << all.expected << " = "
            << Percent(all.correct, all.expected) << "%, precision " << all.correct << "/"
            << all.found << " = " << Percent(all.correct, all.found) << "%\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::filesystem::path dir = FixturePath("contact_pages");
  std::vector<CorpusPage> pages;
  try {
    pages = LoadContactCorpus(dir);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  std::size_t records = 0;
  for (const CorpusPage& page : pages) records += page.expected.size();
  std::cout << pages.size() << " pages, " << records << " records in " << dir.string() << "\n";

  FieldScore original, enhanced;
  if (!ScoreRules("original", dir, pages, original) || !ScoreRules("enhanced", dir, pages, enhanced)) {
    return 1;
  }
  const bool met = Percent(enhanced.correct, enhanced.expected) >= kRecallGoal &&
                   Percent(enhanced.correct, enhanced.found) >= kPrecisionGoal;
  std::cout << "\ngoal for the enhanced rules, recall at least " << kRecallGoal
            << "% and precision at least " << kPrecisionGoal << "%: " << (met ? "met" : "not met")
            << "\n";
  return 0;
}
