#pragma once
// sarvex-harvest run once over the pages of the contact page corpus (local
// files), harvesting contacts only; its records read back from its JSON lines.
// The program is looked for beside the running one.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contacts/contact_record.h"
#include "tests/support/contact_corpus.h"

namespace sarvex::test {

struct CorpusHarvest {
  int status = -1;     // the program's exit status; -1 when it did not end by itself
  std::string errors;  // what it wrote to standard error
  // The records of each page (GBK fields), in the order harvested, by the
  // page's file name.
  std::map<std::string, std::vector<ContactRecord>> found;

  const std::vector<ContactRecord>& FoundOn(const std::string& file) const;
};

// Runs `sarvex-harvest --contacts --jsonl FILE` with `extraArgs` over the pages
// in `dir`. Throws std::runtime_error when its JSON lines cannot be read.
CorpusHarvest HarvestCorpus(const std::filesystem::path& dir, const std::vector<CorpusPage>& pages,
                            const std::vector<std::string>& extraArgs = {});

}  // namespace sarvex::test
