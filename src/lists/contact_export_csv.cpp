#include <algorithm>
#include <stdexcept>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "lists/contact_export.h"
#include "lists/export_cell_text.h"

namespace sarvex {
namespace {

// Only digits, blanks and the punctuation of telephone numbers: such a field may
// start with "+" or "-" and is still no formula ("+86 571-1234567").
bool LooksLikePhone(std::string_view text) {
  return text.find_first_not_of("0123456789 +-()./") == std::string_view::npos;
}

// A spreadsheet reads a cell starting with these as a formula.
bool StartsLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '+':
    case '-':
      return !LooksLikePhone(text);
    default:
      return false;
  }
}

// The text without each lead byte that lacks its second half. A reader of the
// file takes a lead byte and the byte after it as one character: followed by a
// quote, a comma or a line break, it would swallow it.
std::string WithoutBrokenHalves(std::string_view text) {
  const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  const auto trail = [](unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
  };
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!lead(b)) {
      kept += text[i];
    } else if (i + 1 < text.size() && trail(static_cast<unsigned char>(text[i + 1]))) {
      kept += text.substr(i, 2);
      ++i;
    }
  }
  return kept;
}

// A field as a quoted cell: control characters as spaces, commas deleted (unless
// kept: the source column's addresses must stay whole), lead bytes without their
// second half dropped, quotes doubled, and a formula start made text by a
// leading apostrophe.
enum class Commas { Deleted, Kept };
void AppendCell(std::string& out, std::string_view field, Commas commas = Commas::Deleted) {
  std::string spaced = ControlCharactersAsSpaces(field);
  if (commas == Commas::Deleted) std::erase(spaced, ',');
  const std::string text = WithoutBrokenHalves(spaced);
  out += '"';
  if (StartsLikeFormula(text)) out += '\'';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::vector<std::string> ContactColumnCaptionsGbk() {
  std::vector<std::string> captions;
  for (const std::string_view caption : kContactColumnCaptions) captions.push_back(Gbk(caption));
  return captions;
}

std::string ContactsToCsv(const std::vector<std::string>& columnCaptions,
                          const std::vector<ContactRecord>& rows,
                          const std::vector<std::string>* sources) {
  if (sources && sources->size() != rows.size()) {
    throw std::invalid_argument("one source per contact row");
  }
  std::string out;
  for (std::size_t c = 0; c < columnCaptions.size(); ++c) {
    if (c > 0) out += ',';
    out += columnCaptions[c];
  }
  if (sources) out += ',' + Gbk(kSourceColumnCaption);
  out += "\r\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
      if (f > 0) out += ',';
      AppendCell(out, rows[r].Field(f));
    }
    if (sources) {
      out += ',';
      AppendCell(out, (*sources)[r], Commas::Kept);
    }
    out += "\r\n";
    PumpEvents();
  }
  return out;
}

FileResult WriteContactsCsv(const std::filesystem::path& path,
                            const std::vector<std::string>& columnCaptions,
                            const std::vector<ContactRecord>& rows,
                            const std::vector<std::string>* sources) {
  return WriteFileAtomic(path, ContactsToCsv(columnCaptions, rows, sources));
}

}  // namespace sarvex
