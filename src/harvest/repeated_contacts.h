#pragma once
// Directory pages without a known layout: one row per company, read from the
// parts of the page that repeat one shape (PageSnapshot::repeatedParts).

#include <vector>

#include "common/browser.h"
#include "contacts/contact_record.h"

namespace sarvex {

// The records of the group of repeated parts that lists companies: the group
// whose parts give the most company records (labelled rules), when they are at
// least two different companies. None when no group does: the page is then one
// company's page and is read whole.
std::vector<ContactRecord> RepeatedCompanyRecords(const PageSnapshot& page);

}  // namespace sarvex
