#pragma once
// Generated lists for the list benchmarks: the same seed gives the same lists.

#include <string>
#include <vector>

#include "contacts/contact_record.h"

namespace sarvex::bench {

// GBK lines like a harvest list: web addresses, e-mail addresses and Chinese
// company lines, about a fifth of them repeats of earlier lines in other letter case.
std::vector<std::string> HarvestLines(std::size_t count);

// Contact rows in random order of which duplicateShare are copies of other rows
// with the same ContactKey (and another fax number).
std::vector<ContactRecord> ContactRows(std::size_t count, double duplicateShare);

}  // namespace sarvex::bench
