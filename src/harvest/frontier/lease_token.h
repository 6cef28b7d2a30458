#pragma once
// A lease's token: 128 random bits as 32 hexadecimal digits, so that no two
// leases of one address, by any worker, share one.

#include <string>

namespace sarvex {

std::string NewLeaseToken();

}  // namespace sarvex
