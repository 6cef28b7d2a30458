/*
 * Builds the .docx export. DocumentXml turns the layout and rows into the document part, which
 * holds one table, and DocumentPart drives it in the order it needs: Begin, the header row, one
 * row per record with events pumped after each, then Finish. ZipPackage packs that part with the
 * two fixed package parts into zip bytes in memory through libzip. WriteContactsDocx passes those
 * bytes to WriteFileAtomic. Cell texts arrive as GBK and are converted to UTF-8 before escaping,
 * since every part declares UTF-8.
 */
#include <zip.h>

#include <algorithm>
#include <memory>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "lists/contact_export.h"
#include "lists/export_cell_text.h"

namespace sarvex {
namespace {

constexpr std::string_view kHeaderShading = "E0E0E0";
constexpr int kTwipsPerPoint = 20;
// Grid and cell widths are in twips: a 100-pixel column becomes 100 * 2 * 20 = 4000.
constexpr int kPointsPerPixel = 2;  // the column's preferred width is twice its pixel width

constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\r\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

constexpr std::string_view kPackageRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\r\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// UTF-8 text as XML character data; the control characters XML cannot hold
// become spaces.
void AppendXmlText(std::string& out, std::string_view utf8) {
  // Apostrophes pass through unescaped, since this text goes only into element content and
  // double-quoted attributes.
  for (const char c : ControlCharactersAsSpaces(utf8)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

class DocumentXml {
 public:
  explicit DocumentXml(const ContactTableLayout& layout) {
    // The same run properties go into every paragraph mark and every run, so even an empty cell or
    // the closing paragraph takes the list's font.
    runProperties_ = "<w:rPr>";
    if (!layout.fontName.empty()) {
      std::string name;
      AppendXmlText(name, layout.fontName);
      runProperties_ += "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name +
                        "\" w:eastAsia=\"" + name + "\" w:cs=\"" + name + "\"/>";
    }
    if (layout.fontSize > 0) {
      // w:sz counts half-points, so a 9-point font is written as "18".
      const std::string halfPoints = std::to_string(layout.fontSize * 2);
      runProperties_ +=
          "<w:sz w:val=\"" + halfPoints + "\"/><w:szCs w:val=\"" + halfPoints + "\"/>";
    }
    runProperties_ += "</w:rPr>";
    // There is always at least one column, so a layout without captions still gives a grid. A
    // missing width counts as 100 pixels, and a negative one as 0.
    columns_ = std::max<std::size_t>(1, layout.captions.size());
    for (std::size_t c = 0; c < columns_; ++c) {
      const int pixels = c < layout.widths.size() ? std::max(0, layout.widths[c]) : 100;
      widths_.push_back(std::to_string(pixels * kPointsPerPixel * kTwipsPerPoint));
    }
  }

  void Begin() {
    xml_ += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            "\r\n"
            R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
            "<w:body><w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
      xml_ +=
          std::string("<w:") + side + R"( w:val="single" w:sz="4" w:space="0" w:color="auto"/>)";
    }
    xml_ += R"(</w:tblBorders><w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>)";
    for (const std::string& width : widths_) xml_ += "<w:gridCol w:w=\"" + width + "\"/>";
    xml_ += "</w:tblGrid>";
  }

  // One table row of GBK texts; columns beyond `texts` stay empty.
  void Row(const std::vector<const std::string*>& texts, bool header) {
    xml_ += "<w:tr>";
    for (std::size_t c = 0; c < columns_; ++c) {
      // The dxa type gives the width in twips, the same unit as the gridCol entries.
      xml_ += "<w:tc><w:tcPr><w:tcW w:w=\"" + widths_[c] + "\" w:type=\"dxa\"/>";
      if (header) {
        xml_ += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"";
        xml_ += kHeaderShading;
        xml_ += "\"/>";
      }
      xml_ += "</w:tcPr><w:p><w:pPr>" + runProperties_ + "</w:pPr>";
      // An empty or absent text gets no run, but the cell keeps its paragraph because a cell must
      // hold one.
      if (c < texts.size() && !texts[c]->empty()) {
        xml_ += "<w:r>" + runProperties_ + "<w:t xml:space=\"preserve\">";
        AppendXmlText(xml_, GbkToUtf8(*texts[c]));
        xml_ += "</w:t></w:r>";
      }
      xml_ += "</w:p></w:tc>";
    }
    xml_ += "</w:tr>";
  }

  std::string Finish() {
    // A table must be followed by a paragraph.
    xml_ += "</w:tbl><w:p><w:pPr>" + runProperties_ + "</w:pPr></w:p></w:body></w:document>";
    // Moving the text out leaves the object spent, so each DocumentXml builds one document.
    return std::move(xml_);
  }

 private:
  std::string runProperties_;
  std::vector<std::string> widths_;
  std::size_t columns_ = 1;
  std::string xml_;
};

std::string DocumentPart(const ContactTableLayout& layout, const std::vector<ContactRecord>& rows) {
  DocumentXml doc(layout);
  doc.Begin();
  std::vector<const std::string*> texts;
  for (const std::string& caption : layout.captions) texts.push_back(&caption);
  doc.Row(texts, true);
  for (const ContactRecord& row : rows) {
    texts.clear();
    // Only columns_ cells are written, so fields past the caption count are dropped and captions
    // past the ten fields get empty cells.
    for (int f = 0; f < ContactRecord::kFieldCount; ++f) texts.push_back(&row.Field(f));
    doc.Row(texts, false);
    PumpEvents();
  }
  return doc.Finish();
}

struct ZipSourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// The package as zip bytes made in memory; empty with `error` set on failure.
std::string ZipPackage(const std::vector<std::pair<const char*, std::string_view>>& parts,
                       std::string& error) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  std::unique_ptr<zip_source_t, ZipSourceFree> buffer(
      zip_source_buffer_create(nullptr, 0, 0, &zerr));
  // ZIP_TRUNCATE starts a new archive in the empty buffer instead of reading one from it.
  zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &zerr) : nullptr;
  if (!archive) {
    error = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return {};
  }
  zip_error_fini(&zerr);
  // zip_close releases the source the archive was opened from, and this extra reference keeps the
  // buffer alive so the finished bytes can be read afterwards.
  zip_source_keep(buffer.get());  // zip_close writes into it; we read it after
  for (const auto& [name, bytes] : parts) {
    // The buffer is not copied and is read at zip_close, so every view in `parts` must stay valid
    // until then. The caller's strings and constants outlive this call.
    zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!part || zip_file_add(archive, name, part, ZIP_FL_ENC_UTF_8) < 0) {
      // A source that zip_file_add refused still belongs to this code and is freed here.
      if (part) zip_source_free(part);
      error = zip_strerror(archive);
      zip_discard(archive);
      return {};
    }
  }
  if (zip_close(archive) < 0) {
    error = zip_strerror(archive);
    zip_discard(archive);
    return {};
  }
  // After zip_close the buffer holds the whole archive, and it is opened again to read it from the
  // start.
  if (zip_source_open(buffer.get()) < 0) {
    error = zip_error_strerror(zip_source_error(buffer.get()));
    return {};
  }
  std::string out;
  char chunk[65536];
  zip_int64_t n;
  while ((n = zip_source_read(buffer.get(), chunk, sizeof chunk)) > 0) out.append(chunk, n);
  // A read error discards everything read so far, so the caller gets only an empty string and the
  // message.
  if (n < 0) error = zip_error_strerror(zip_source_error(buffer.get()));
  zip_source_close(buffer.get());
  return n < 0 ? std::string() : out;
}

}  // namespace

FileResult WriteContactsDocx(const std::filesystem::path& path, const ContactTableLayout& layout,
                             const std::vector<ContactRecord>& rows) {
  const std::string document = DocumentPart(layout, rows);
  std::string error;
  const std::string package = ZipPackage({{"[Content_Types].xml", kContentTypes},
                                          {"_rels/.rels", kPackageRelations},
                                          {"word/document.xml", document}},
                                         error);
  // A finished zip is never empty, so an empty package means failure, and the target path has not
  // been touched.
  if (package.empty()) return {false, "cannot write " + path.string() + ": " + error};
  return WriteFileAtomic(path, package);
}

}  // namespace sarvex
