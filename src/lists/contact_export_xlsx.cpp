#include <xlsxwriter.h>

#include <algorithm>
#include <system_error>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/private_temp_folder.h"
#include "lists/contact_export.h"
#include "lists/export_cell_text.h"

namespace sarvex {
namespace {

constexpr double kHeaderRowHeight = 20;
constexpr double kRowHeight = 16;
constexpr lxw_color_t kHeaderFill = 0xC0C0C0;  // colour 15 of the classic palette
constexpr double kPixelsPerCharacter = 2.6;

// A private folder in the system temp folder where the workbook is put together,
// removed on every way out of the export; one left by a killed program is
// removed at the next start (RemoveStaleTempFolders).
class WorkFolder {
 public:
  WorkFolder() {
    std::error_code ignored;
    path_ = MakePrivateTempFolder(kXlsxWorkFolderPrefix, ignored);
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A field as a cell's UTF-8 text, cut on a character boundary to what a cell can
// hold; `cut` counts the fields that were cut.
std::string CellText(std::string_view gbk, std::size_t& cut) {
  std::string utf8 = ControlCharactersAsSpaces(GbkToUtf8(gbk));
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (++characters > kXlsxCellCharacterLimit) {
      utf8.resize(i);
      ++cut;
      break;
    }
  }
  return utf8;
}

lxw_format* ListFontFormat(lxw_workbook* book, const ContactTableLayout& layout) {
  lxw_format* format = workbook_add_format(book);
  if (!layout.fontName.empty()) format_set_font_name(format, layout.fontName.c_str());
  if (layout.fontSize > 0) format_set_font_size(format, layout.fontSize);
  return format;
}

// Fills the sheet; the first error ends it.
lxw_error FillSheet(lxw_workbook* book, const ContactTableLayout& layout,
                    const std::vector<ContactRecord>& rows, std::size_t& cut) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* cell = ListFontFormat(book, layout);
  lxw_format* header = ListFontFormat(book, layout);
  format_set_pattern(header, LXW_PATTERN_SOLID);
  format_set_bg_color(header, kHeaderFill);

  const std::size_t columns = std::max<std::size_t>(1, layout.captions.size());
  for (std::size_t c = 0; c < columns; ++c) {
    const int pixels = c < layout.widths.size() ? std::max(0, layout.widths[c]) : 100;
    const auto col = static_cast<lxw_col_t>(c);
    lxw_error e = worksheet_set_column(sheet, col, col, pixels / kPixelsPerCharacter, cell);
    if (e != LXW_NO_ERROR) return e;
  }
  // Every other cell of the sheet in the list's font too.
  if (columns < LXW_COL_MAX) {
    lxw_error e = worksheet_set_column(sheet, static_cast<lxw_col_t>(columns), LXW_COL_MAX - 1,
                                       LXW_DEF_COL_WIDTH, cell);
    if (e != LXW_NO_ERROR) return e;
  }

  lxw_error e = worksheet_set_row(sheet, 0, kHeaderRowHeight, nullptr);
  for (std::size_t c = 0; e == LXW_NO_ERROR && c < layout.captions.size(); ++c) {
    e = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               CellText(layout.captions[c], cut).c_str(), header);
  }
  for (std::size_t r = 0; e == LXW_NO_ERROR && r < rows.size(); ++r) {
    if (r + 1 >= LXW_ROW_MAX) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    const auto row = static_cast<lxw_row_t>(r + 1);
    e = worksheet_set_row(sheet, row, kRowHeight, nullptr);
    for (int f = 0; e == LXW_NO_ERROR && f < ContactRecord::kFieldCount; ++f) {
      e = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(f),
                                 CellText(rows[r].Field(f), cut).c_str(), cell);
    }
    PumpEvents();
  }
  return e;
}

FileResult Failure(const std::filesystem::path& path, const std::string& reason) {
  return {false, "cannot write " + path.string() + ": " + reason};
}

}  // namespace

FileResult WriteContactsXlsx(const std::filesystem::path& path, const ContactTableLayout& layout,
                             const std::vector<ContactRecord>& rows, std::size_t& cutCells) {
  cutCells = 0;
  WorkFolder work;
  if (work.path().empty()) return Failure(path, "no room for a temporary folder");
  const std::string bookPath = (work.path() / "book.xlsx").string();
  std::string tmpdir = work.path().string();
  lxw_workbook_options options{};
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(bookPath.c_str(), &options);
  if (!book) return Failure(path, "cannot start a workbook");
  const lxw_error filled = FillSheet(book, layout, rows, cutCells);
  const lxw_error closed = workbook_close(book);  // frees the workbook whatever happened
  if (filled != LXW_NO_ERROR) return Failure(path, lxw_strerror(filled));
  if (closed != LXW_NO_ERROR) return Failure(path, lxw_strerror(closed));
  std::string bytes;
  if (FileResult read = ReadWholeFile(bookPath, bytes); !read) return read;
  return WriteFileAtomic(path, bytes);
}

}  // namespace sarvex
