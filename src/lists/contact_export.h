#pragma once
// The three exports of the contact list: comma-separated text, a spreadsheet
// workbook (.xlsx) and a word-processor document (.docx) with one table.
//
// Each writes the whole file beside the chosen path and renames it over that path
// only when it is complete; on failure the result names the path and the reason,
// and no file of that name has been touched. A device or a named pipe chosen as
// the path is written into, and stays what it is (WriteFileAtomic). Rows are written in the order given,
// ten cells each, events pumped after each row; pass a copy of the list's rows
// (ContactList::Rows) so that changes made meanwhile cannot reach the export.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_file.h"
#include "contacts/contact_record.h"

namespace sarvex {

// The names the save dialog suggests.
inline constexpr std::string_view kCsvExportFileName = "客户资料.csv";
inline constexpr std::string_view kXlsxExportFileName = "客户资料.xlsx";
inline constexpr std::string_view kDocxExportFileName = "客户资料.docx";

// The list's columns as the window shows them and its font.
struct ContactTableLayout {
  std::vector<std::string> captions;  // GBK, in column order
  std::vector<int> widths;            // pixels; a column without one is 100 wide
  std::string fontName;               // UTF-8 family name
  int fontSize = 9;                   // points
};

// The ten standard column captions as GBK.
std::vector<std::string> ContactColumnCaptionsGbk();

// The CSV file as GBK bytes: the captions joined by commas, unquoted; then one
// line per row of ten cells, each field with its commas deleted inside double
// quotes, a quote inside it doubled (RFC 4180); CR LF after every line. A lead
// byte (0x81..0xFE) not followed by a trail byte (0x40..0x7E, 0x80..0xFE) is
// half a character of invalid GBK and is dropped, so that a reader pairing each
// lead byte with the next byte cannot swallow a quote, comma or line break.
// Web text must not become a live formula when the file is opened in a
// spreadsheet: a field starting with "=", "@", TAB or CR, or with "+" or "-"
// unless it holds only digits, blanks and "+-()./" (a telephone number such as
// "+86 571-1234567"), is written with a leading "'", which makes it text.
// With `sources` (one text per row, GBK) an eleventh column "来源" follows, whose
// cells keep their commas.
std::string ContactsToCsv(const std::vector<std::string>& columnCaptions,
                          const std::vector<ContactRecord>& rows,
                          const std::vector<std::string>* sources = nullptr);

FileResult WriteContactsCsv(const std::filesystem::path& path,
                            const std::vector<std::string>& columnCaptions,
                            const std::vector<ContactRecord>& rows,
                            const std::vector<std::string>* sources = nullptr);

// The caption of the CSV export's optional source column (UTF-8).
inline constexpr std::string_view kSourceColumnCaption = "来源";

// The most characters a workbook cell holds.
inline constexpr std::size_t kXlsxCellCharacterLimit = 32767;

// The workbook is put together in a folder of this name in the system temp folder.
inline constexpr std::string_view kXlsxWorkFolderPrefix = "sarvex-xlsx-";

// A workbook with one sheet: the list's font on every cell; column c as wide as
// widths[c] / 2.6 characters; the header row 20 points high with the captions on
// a solid grey (#C0C0C0) fill; one 16-point row per list row, all values as text.
// A field longer than a cell holds is cut to kXlsxCellCharacterLimit characters
// and the export goes on; `cutCells` says how many were cut.
FileResult WriteContactsXlsx(const std::filesystem::path& path, const ContactTableLayout& layout,
                             const std::vector<ContactRecord>& rows, std::size_t& cutCells);

// A document with one bordered table in the list's font: a header row of the
// captions shaded E0E0E0, one row per list row; column c fixed at 2 x widths[c]
// points.
FileResult WriteContactsDocx(const std::filesystem::path& path, const ContactTableLayout& layout,
                             const std::vector<ContactRecord>& rows);

}  // namespace sarvex
