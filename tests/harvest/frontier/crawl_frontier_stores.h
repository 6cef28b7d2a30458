#pragma once
// The frontier stores the case table runs against: each makes a fresh, empty
// store and opens workers on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harvest/frontier/crawl_frontier.h"

namespace sarvex::test {

// One store for the life of a test; Open gives a worker of the crawl named in
// the options. A store that only one process can use opens the same frontier
// object's state only once.
class FrontierStore {
 public:
  virtual ~FrontierStore() = default;
  virtual std::unique_ptr<CrawlFrontier> Open(const CrawlFrontierOptions& options) = 0;
};

struct FrontierStoreKind {
  std::string name;
  bool shared;  // two workers may open the store at once
  std::function<std::unique_ptr<FrontierStore>()> make;
};

// Every store kind the tests know.
std::vector<FrontierStoreKind> FrontierStoreKinds();
// Those that two workers may open at once.
std::vector<FrontierStoreKind> SharedFrontierStoreKinds();

}  // namespace sarvex::test
