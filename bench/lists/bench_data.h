#pragma once
// Generated lists for the list benchmarks: the same seed gives the same lists.

#include <cstdint>
#include <string>
#include <vector>

#include "contacts/contact_record.h"

namespace sarvex::bench {

// GBK lines like a harvest list: web addresses, e-mail addresses and Chinese
// company lines, about a fifth of them repeats of earlier lines in other letter case.
std::vector<std::string> HarvestLines(std::size_t count);

// Contact rows in random order of which duplicateShare are copies of other rows
// with the same ContactKey (and another fax number), made one at a time so that
// millions of them need no memory beside the list they fill.
class ContactRowSource {
 public:
  ContactRowSource(std::size_t count, double duplicateShare);
  std::size_t Count() const { return order_.size(); }
  ContactRecord Row(std::size_t k) const;

 private:
  std::vector<std::uint32_t> order_;  // a shuffle of 0..count-1; below unique_: a new row
  std::uint32_t unique_;
};

// All rows of a ContactRowSource.
std::vector<ContactRecord> ContactRows(std::size_t count, double duplicateShare);

}  // namespace sarvex::bench
