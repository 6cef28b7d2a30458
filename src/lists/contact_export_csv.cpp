#include <algorithm>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "lists/contact_export.h"

namespace sarvex {
namespace {

// A field as a quoted cell: commas deleted, and a lead byte left without its
// second half at the end dropped, so that the closing quote stays a quote.
void AppendCell(std::string& out, const std::string& field) {
  std::string text;
  text.reserve(field.size());
  std::remove_copy(field.begin(), field.end(), std::back_inserter(text), ',');
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) last = i;
  if (!text.empty() && last == text.size() - 1) {
    const auto b = static_cast<unsigned char>(text[last]);
    if (b >= 0x81 && b <= 0xFE) text.pop_back();
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

std::vector<std::string> ContactColumnCaptionsGbk() {
  std::vector<std::string> captions;
  for (const std::string_view caption : kContactColumnCaptions) captions.push_back(Gbk(caption));
  return captions;
}

std::string ContactsToCsv(const std::vector<std::string>& columnCaptions,
                          const std::vector<ContactRecord>& rows) {
  std::string out;
  for (std::size_t c = 0; c < columnCaptions.size(); ++c) {
    if (c > 0) out += ',';
    out += columnCaptions[c];
  }
  out += "\r\n";
  for (const ContactRecord& row : rows) {
    for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
      if (f > 0) out += ',';
      AppendCell(out, row.Field(f));
    }
    out += "\r\n";
    PumpEvents();
  }
  return out;
}

FileResult WriteContactsCsv(const std::filesystem::path& path,
                            const std::vector<std::string>& columnCaptions,
                            const std::vector<ContactRecord>& rows) {
  return WriteFileAtomic(path, ContactsToCsv(columnCaptions, rows));
}

}  // namespace sarvex
