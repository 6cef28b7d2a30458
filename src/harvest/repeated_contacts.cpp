#include "harvest/repeated_contacts.h"

#include <set>
#include <string>

#include "contacts/contact_parser.h"
#include "contacts/labelled_contact_parser.h"

namespace sarvex {
namespace {

// Who a record is: its company, else the ways to reach it. A page's footer and
// body naming one company twice are no directory.
std::string Identity(const ContactRecord& r) {
  return r.Company.empty() ? r.Phone + '\n' + r.Mobile + '\n' + r.Email : r.Company;
}

std::size_t DistinctCompanies(const std::vector<ContactRecord>& records) {
  std::set<std::string> seen;
  for (const ContactRecord& r : records) seen.insert(Identity(r));
  return seen.size();
}

}  // namespace

std::vector<ContactRecord> RepeatedCompanyRecords(const PageSnapshot& page) {
  std::vector<ContactRecord> best;
  std::vector<ContactRecord> group;
  // Copies: parsing pumps events.
  const std::vector<RepeatedPart> parts = page.repeatedParts;
  const auto closeGroup = [&] {
    if (group.size() > best.size() && DistinctCompanies(group) >= 2) best = std::move(group);
    group.clear();
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && parts[i].group != parts[i - 1].group) closeGroup();
    std::optional<ContactRecord> record = ParseContactBlock(parts[i].text, ContactRules::Labelled);
    if (record && IsCompanyRecord(*record)) group.push_back(std::move(*record));
  }
  closeGroup();
  return best;
}

}  // namespace sarvex
