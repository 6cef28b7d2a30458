#include "harvest/repeated_contacts.h"

#include <string>

#include "contacts/contact_parser.h"
#include "contacts/label_scanner.h"
#include "contacts/labelled_contact_parser.h"

namespace sarvex {
namespace {

// Records that share a company name, a number or an e-mail address are one
// company's: a page's footer and body, or its Chinese and English halves, make
// no directory.
bool SameCompany(const ContactRecord& a, const ContactRecord& b) {
  const auto shared = [](const std::string& x, const std::string& y) {
    return !x.empty() && x == y;
  };
  return shared(a.Company, b.Company) || shared(a.Phone, b.Phone) || shared(a.Mobile, b.Mobile) ||
         shared(a.Email, b.Email) || shared(a.Fax, b.Fax);
}

std::size_t DistinctCompanies(const std::vector<ContactRecord>& records) {
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = SameCompany(records[i], records[j]);
    distinct += seen ? 0 : 1;
  }
  return distinct;
}

// The cells of a table row as the browser gives its text: tab-separated.
std::vector<std::string_view> Cells(std::string_view row) {
  std::vector<std::string_view> cells;
  std::size_t begin = 0;
  for (std::size_t tab = row.find('\t'); tab != std::string_view::npos;
       tab = row.find('\t', begin)) {
    cells.push_back(row.substr(begin, tab - begin));
    begin = tab + 1;
  }
  cells.push_back(row.substr(begin));
  return cells;
}

// A header row: no digits, and at least two cells and half of them labels
// ("区域", "Booth" name columns no field keeps).
bool IsHeaderRow(const std::vector<std::string_view>& cells) {
  std::size_t labels = 0;
  for (const std::string_view cell : cells) {
    if (cell.find_first_of("0123456789") != std::string_view::npos) return false;
    labels += LabelOfCell(cell) ? 1 : 0;
  }
  return labels >= 2 && 2 * labels >= cells.size();
}

// A row under a header, one cell per line, each after its column's label; a row
// of another shape is read as it stands.
std::string UnderHeader(const std::vector<std::string_view>& header, std::string_view row) {
  const std::vector<std::string_view> cells = Cells(row);
  if (header.empty() || cells.size() != header.size()) return std::string(row);
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (LabelOfCell(header[i])) text.append(header[i]).append(":");
    text.append(cells[i]).append("\n");
  }
  return text;
}

}  // namespace

std::vector<ContactRecord> RepeatedCompanyRecords(const PageSnapshot& page) {
  std::vector<ContactRecord> best;
  std::vector<ContactRecord> group;
  std::vector<std::string_view> header;
  // Copies: parsing pumps events.
  const std::vector<RepeatedPart> parts = page.repeatedParts;
  const auto closeGroup = [&] {
    if (group.size() > best.size() && DistinctCompanies(group) >= 2) best = std::move(group);
    group.clear();
    header.clear();
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && parts[i].group != parts[i - 1].group) closeGroup();
    if (std::vector<std::string_view> cells = Cells(parts[i].text); IsHeaderRow(cells)) {
      header = std::move(cells);
      continue;
    }
    std::optional<ContactRecord> record =
        ParseContactBlock(UnderHeader(header, parts[i].text), ContactRules::Labelled);
    if (record && IsCompanyRecord(*record)) group.push_back(std::move(*record));
  }
  closeGroup();
  return best;
}

}  // namespace sarvex
