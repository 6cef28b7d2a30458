#include "tests/harvest/frontier/crawl_frontier_stores.h"

#include "harvest/frontier/memory_crawl_frontier.h"

namespace sarvex::test {
namespace {

class MemoryStore : public FrontierStore {
 public:
  std::unique_ptr<CrawlFrontier> Open(const CrawlFrontierOptions& options) override {
    return std::make_unique<MemoryCrawlFrontier>(options);
  }
  bool Shared() const override { return false; }
};

}  // namespace

std::vector<FrontierStoreKind> FrontierStoreKinds() {
  return {
      {"memory", [] { return std::make_unique<MemoryStore>(); }},
  };
}

}  // namespace sarvex::test
