#pragma once
// The fixture server's shop site (fixture_server.py, "/shop/<n>") for the
// crawl's worker: 40 linked company pages spread over the loopback hosts
// 127.0.0.2 to 127.0.0.9, each answered after 100 ms, and what the server's
// log says about their loads.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/fixture_server.h"

namespace sarvex::test {

inline constexpr int kShopPages = 40;

inline FixtureServerSetUp ShopSiteSetUp() {
  FixtureServerSetUp setUp;
  for (int host = 2; host <= 9; ++host) setUp.addresses.push_back("127.0.0." + std::to_string(host));
  setUp.delayMs = 100;
  return setUp;
}

// "http://127.0.0.2:<port>/shop/0", where a crawl with the word "/shop/" starts.
inline std::string ShopStart(const FixtureServer& server) { return server.Address("/shop/0"); }

// How often each "<host>:<port><target>" was loaded, by the server's log.
inline std::map<std::string, int> LoadCounts(const std::vector<RecordedRequest>& requests) {
  std::map<std::string, int> counts;
  for (const RecordedRequest& request : requests) ++counts[request.host + request.target.toStdString()];
  return counts;
}

// Every page of the site loaded once.
inline std::map<std::string, int> EveryShopPageOnce(const FixtureServer& server) {
  std::map<std::string, int> counts;
  for (int n = 0; n < kShopPages; ++n) {
    counts["127.0.0." + std::to_string(2 + n % 8) + ':' + std::to_string(server.Port()) +
           "/shop/" + std::to_string(n)] = 1;
  }
  return counts;
}

// The frontier spaces the leases of one host; each lease's request reaches the
// server a little after it, on a busy machine up to this many milliseconds
// later for one than for another.
inline constexpr double kRequestJitterMs = 100;

// The two loads of one host closest in time: how far apart, in milliseconds,
// and which they were and when, counted from the first request, for the
// failure message.
struct ClosestHostLoads {
  double ms = 1e9;
  std::string which;
};
inline ClosestHostLoads ClosestLoadsOfAHost(const std::vector<RecordedRequest>& requests) {
  ClosestHostLoads closest;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    for (std::size_t j = i + 1; j < requests.size(); ++j) {
      if (requests[i].host != requests[j].host) continue;
      const double ms = std::abs(requests[j].time - requests[i].time) * 1000;
      if (ms >= closest.ms) continue;
      closest.ms = ms;
      const auto at = [&](const RecordedRequest& r) {
        return r.target.toStdString() + " (at " +
               std::to_string(static_cast<int>((r.time - requests[0].time) * 1000)) + " ms)";
      };
      closest.which = requests[i].host + ": " + at(requests[i]) + " and " + at(requests[j]);
    }
  }
  return closest;
}

}  // namespace sarvex::test
