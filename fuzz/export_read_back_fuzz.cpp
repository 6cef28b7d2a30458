// The writers of contact rows: the CSV file, the JSON lines and the forum's
// HTML escaping each read back, by a reader written here, to the fields that
// went in (as the writer's header promises to change them), and no CSV cell
// starts like a formula.
//
// Input: eight bytes of time, then fields separated by zero bytes; ten fields
// make a row, the next one its source.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "fuzz_check.h"
#include "harvest/harvest_json.h"
#include "lists/contact_export.h"
#include "lists/forum_post.h"

namespace {

using sarvex::ContactRecord;

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// Reads CSV as a GBK program does: a lead byte and the byte after it are one
// character, whatever that byte is. Fields are quoted or bare, lines end in
// CR LF.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : rest_(text) {}
  bool AtEnd() const { return rest_.empty(); }

  std::optional<std::vector<std::string>> Line() {
    std::vector<std::string> fields;
    for (;;) {
      std::string field;
      if (!rest_.empty() && rest_.front() == '"') {
        rest_.remove_prefix(1);
        for (;;) {
          if (rest_.empty()) return std::nullopt;
          const auto b = static_cast<unsigned char>(rest_.front());
          if (IsLead(b) && rest_.size() >= 2) {
            field += rest_.substr(0, 2);
            rest_.remove_prefix(2);
          } else if (rest_.substr(0, 2) == "\"\"") {
            field += '"';
            rest_.remove_prefix(2);
          } else if (b == '"') {
            rest_.remove_prefix(1);
            break;
          } else {
            field += rest_.front();
            rest_.remove_prefix(1);
          }
        }
      } else {
        while (!rest_.empty() && rest_.front() != ',' && rest_.front() != '\r') {
          field += rest_.front();
          rest_.remove_prefix(1);
        }
      }
      fields.push_back(field);
      if (rest_.substr(0, 2) == "\r\n") {
        rest_.remove_prefix(2);
        return fields;
      }
      if (rest_.empty() || rest_.front() != ',') return std::nullopt;
      rest_.remove_prefix(1);
    }
  }

 private:
  std::string_view rest_;
};

// What a cell should hold: the field with control characters other than tab,
// CR and LF as spaces, without its commas (when deleted) and without lead bytes
// that lack their second half.
std::string ExpectedCell(std::string_view field, bool commasDeleted) {
  std::string kept;
  std::string text;
  for (const char c : field) {
    const bool control =
        static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    if (!(commasDeleted && c == ',')) text += control ? ' ' : c;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!IsLead(b)) {
      kept += text[i];
    } else if (i + 1 < text.size() && IsTrail(static_cast<unsigned char>(text[i + 1]))) {
      kept += text.substr(i++, 2);
    }
  }
  return kept;
}

bool OpensFormula(std::string_view cell) {
  if (cell.empty()) return false;
  if (cell.front() == '=' || cell.front() == '@' || cell.front() == '\t' || cell.front() == '\r') {
    return true;
  }
  return (cell.front() == '+' || cell.front() == '-') &&
         cell.find_first_not_of("0123456789 +-()./") != std::string_view::npos;
}

void CheckCell(const std::string& cell, std::string_view field, bool commasDeleted) {
  const std::string expected = ExpectedCell(field, commasDeleted);
  FUZZ_EXPECT(!OpensFormula(cell));
  FUZZ_EXPECT(cell == expected || (OpensFormula(expected) && cell == "'" + expected));
}

void CheckCsv(const std::vector<ContactRecord>& rows, const std::vector<std::string>& sources) {
  const std::vector<std::string> captions = sarvex::ContactColumnCaptionsGbk();
  const std::string csv = sarvex::ContactsToCsv(captions, rows, &sources);
  CsvReader reader(csv);
  std::vector<std::string> header = captions;
  header.push_back(sarvex::Gbk(sarvex::kSourceColumnCaption));
  FUZZ_EXPECT(reader.Line() == header);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::optional<std::vector<std::string>> cells = reader.Line();
    FUZZ_EXPECT(cells && cells->size() == ContactRecord::kFieldCount + 1);
    for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
      CheckCell((*cells)[static_cast<std::size_t>(f)], rows[r].Field(f), true);
    }
    CheckCell(cells->back(), sources[r], false);
  }
  FUZZ_EXPECT(reader.AtEnd());
}

// Reads one JSON object of string, number and object members into
// "name=value" texts, nested names joined by "."; nothing when it is not JSON.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : rest_(text) {}

  bool Object(const std::string& prefix, std::vector<std::string>& members) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      std::string name;
      if (!String(name) || !Take(':')) return false;
      if (!rest_.empty() && rest_.front() == '{') {
        if (!Object(prefix + name + ".", members)) return false;
        continue;
      }
      std::string value;
      if (!String(value) && !Number(value)) return false;
      members.push_back(prefix + name + "=" + value);
    } while (Take(','));
    return Take('}');
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  bool Take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  bool Number(std::string& value) {
    while (!rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9') {
      value += rest_.front();
      rest_.remove_prefix(1);
    }
    return !value.empty();
  }
  bool String(std::string& value) {
    if (!Take('"')) return false;
    while (!rest_.empty() && rest_.front() != '"') {
      const auto b = static_cast<unsigned char>(rest_.front());
      if (b < 0x20) return false;  // JSON has no raw control characters in a string
      rest_.remove_prefix(1);
      if (b != '\\') {
        value += static_cast<char>(b);
        continue;
      }
      if (rest_.empty()) return false;
      const char escape = rest_.front();
      rest_.remove_prefix(1);
      if (escape == '"' || escape == '\\' || escape == '/') {
        value += escape;
      } else if (escape == 'u' && rest_.size() >= 4 && rest_.substr(0, 2) == "00") {
        value += static_cast<char>(std::stoi(std::string(rest_.substr(2, 2)), nullptr, 16));
        rest_.remove_prefix(4);
      } else {
        return false;
      }
    }
    return Take('"');
  }

  std::string_view rest_;
};

void CheckJson(const ContactRecord& row, const std::string& line,
               const sarvex::HarvestSource& source) {
  static constexpr std::string_view kNames[] = {"company",  "contact",       "phone",    "mobile",
                                                "fax",      "address",       "postcode", "email",
                                                "homepage", "personInCharge"};
  const std::string json = sarvex::ContactJson(row, source);
  FUZZ_EXPECT(json.find('\n') == std::string::npos);
  JsonReader reader(json);
  std::vector<std::string> members;
  FUZZ_EXPECT(reader.Object("", members) && reader.AtEnd());
  std::vector<std::string> expected = {"kind=contact"};
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    expected.push_back(std::string(kNames[f]) + "=" + sarvex::GbkToUtf8(row.Field(f)));
  }
  FUZZ_EXPECT(members.size() ==
              expected.size() + 4);  // a page's source: kind, address, keyword, time
  FUZZ_EXPECT(std::vector<std::string>(members.begin(), members.begin() + 11) == expected);
  FUZZ_EXPECT(members[12] == "source.address=" + sarvex::GbkToUtf8(source.address));

  const std::string lineJson = sarvex::LineJson(line, source);
  JsonReader lineReader(lineJson);
  std::vector<std::string> lineMembers;
  FUZZ_EXPECT(lineReader.Object("", lineMembers) && lineReader.AtEnd());
  FUZZ_EXPECT(lineMembers.at(1) == "text=" + sarvex::GbkToUtf8(line));
}

// Every "&" of the escaped text starts one of the references EscapeHtml writes.
std::string UnescapeHtml(std::string_view html) {
  static const std::map<std::string_view, char> kReferences = {
      {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},  {"&quot;", '"'},
      {"&#39;", '\''}, {"&#13;", '\r'}, {"&#10;", '\n'}};
  std::string text;
  std::size_t from = 0;
  for (std::size_t amp = html.find('&'); amp != std::string_view::npos;
       amp = html.find('&', from)) {
    text += html.substr(from, amp - from);
    const std::size_t end = html.find(';', amp);
    FUZZ_EXPECT(end != std::string_view::npos);
    const auto reference = kReferences.find(html.substr(amp, end + 1 - amp));
    FUZZ_EXPECT(reference != kReferences.end());
    text += reference->second;
    from = end + 1;
  }
  return text + std::string(html.substr(from));
}

void CheckHtml(std::string_view text) {
  const std::string html = sarvex::EscapeHtml(text);
  FUZZ_EXPECT(html.find_first_of("<>\"'\r\n") == std::string::npos);
  FUZZ_EXPECT(UnescapeHtml(html) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  sarvex::HarvestSource source;
  for (int i = 0; i < 8; ++i) source.time = source.time << 8 | input.Byte();
  std::vector<ContactRecord> rows;
  std::vector<std::string> sources;
  std::vector<std::string> fields;
  while (!input.Rest().empty()) fields.emplace_back(input.Until('\0'));
  for (std::size_t i = 0; i < fields.size(); i += ContactRecord::kFieldCount + 1) {
    ContactRecord row;
    for (int f = 0; f < ContactRecord::kFieldCount && i + f < fields.size(); ++f) {
      row.Field(f) = fields[i + static_cast<std::size_t>(f)];
    }
    const std::size_t s = i + ContactRecord::kFieldCount;
    sources.push_back(s < fields.size() ? fields[s] : std::string());
    rows.push_back(row);
  }
  CheckCsv(rows, sources);
  source.address = fields.empty() ? "" : fields.back();
  const std::string line = fields.empty() ? "" : fields.front();
  CheckJson(rows.empty() ? ContactRecord() : rows.front(), line, source);
  CheckHtml(line);
  return 0;
}
