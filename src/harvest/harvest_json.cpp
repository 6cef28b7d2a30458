/*
 * Builds one-line JSON objects for a contact record or a harvested line, each with a nested source
 * object. Texts arrive in GBK and are converted to UTF-8 as they are escaped. Members are added
 * with a leading comma, so each object must open with its kind member.
 */
#include "harvest/harvest_json.h"

#include <array>
#include <cstdio>

#include "common/codepage.h"

namespace sarvex {
namespace {

constexpr std::array<std::string_view, ContactRecord::kFieldCount> kFieldNames = {
    "company", "contact",  "phone", "mobile",   "fax",
    "address", "postcode", "email", "homepage", "personInCharge"};

// A JSON string of GBK text: quotes, backslashes and control characters escaped;
// everything else as UTF-8.
void AppendString(std::string& out, std::string_view gbk) {
  out += '"';
  for (const char c : GbkToUtf8(gbk)) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendMember(std::string& out, std::string_view name, std::string_view gbk) {
  out += ",\"";
  out += name;
  out += "\":";
  AppendString(out, gbk);
}

void AppendSource(std::string& out, const HarvestSource& source) {
  out += ",\"source\":{\"kind\":\"";
  out += HarvestSourceKindName(source.kind);
  out += '"';
  // The engine number and caption are written only for engine sources. The other kinds carry
  // address, keyword and time alone.
  if (source.kind == HarvestSourceKind::Engine) {
    out += ",\"engine\":" + std::to_string(source.engineNumber);
    AppendMember(out, "engineCaption", source.engineCaption);
  }
  AppendMember(out, "address", source.address);
  AppendMember(out, "keyword", source.keyword);
  out += ",\"time\":\"" + UtcTimeText(source.time) + "\"}";
}

}  // namespace

std::string ContactJson(const ContactRecord& record, const HarvestSource& source) {
  std::string out = "{\"kind\":\"contact\"";
  // kFieldNames has kFieldCount entries, so each field index names its member in the same order.
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    AppendMember(out, kFieldNames[static_cast<std::size_t>(f)], record.Field(f));
  }
  AppendSource(out, source);
  out += '}';
  return out;
}

std::string LineJson(std::string_view lineGbk, const HarvestSource& source) {
  std::string out = "{\"kind\":\"line\"";
  AppendMember(out, "text", lineGbk);
  AppendSource(out, source);
  out += '}';
  return out;
}

}  // namespace sarvex
