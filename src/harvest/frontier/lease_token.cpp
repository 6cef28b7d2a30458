#include "harvest/frontier/lease_token.h"

#include <cstdio>
#include <random>

namespace sarvex {

std::string NewLeaseToken() {
  thread_local std::mt19937_64 bits{std::random_device{}()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                static_cast<unsigned long long>(bits()));
  return text;
}

}  // namespace sarvex
