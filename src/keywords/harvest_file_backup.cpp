/*
 * Covers emptying the harvest file: the backup file's name taken from the local date and time, the
 * GBK question and failure texts shown to the user, and a copy-then-delete step.
 * BackUpAndRemoveHarvestFile reads data.txt whole and writes it atomically under that name. It
 * removes the source only after the write succeeded, and the flags it returns let
 * HarvestBackupFailureText say whether the file is still there.
 */
#include "keywords/harvest_file_backup.h"

#include <ctime>
#include <system_error>

#include "common/app_paths.h"
#include "common/codepage.h"
#include "common/line_file.h"

namespace sarvex {
namespace {

// Refuses control bytes below 0x20, DEL and the nine listed characters; bytes of 0x80 and up
// always pass.
bool ForbiddenInFileName(unsigned char b) {
  return b < 0x20 || b == 0x7F ||
         std::string_view(":/\\*?\"<>|").find(static_cast<char>(b)) != std::string_view::npos;
}

}  // namespace

std::string StandardDateTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  // strftime returns 0 when the text does not fit, which gives an empty string; the 19 bytes of
  // this format fit easily.
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

std::string BackupFileNameFor(std::string_view dateTimeText) {
  std::string name;
  name.reserve(dateTimeText.size() + 4);
  // Stepping by GbkCharLength keeps a double-byte character whole, so a trail byte that falls in
  // the ASCII range, such as '|' or '\', is never tested or replaced; "12:30:00" becomes
  // "12-30-00.txt".
  for (std::size_t i = 0; i < dateTimeText.size();) {
    const std::size_t len = GbkCharLength(dateTimeText, i);
    if (len == 1 && ForbiddenInFileName(static_cast<unsigned char>(dateTimeText[i]))) {
      name += '-';
    } else {
      name.append(dateTimeText, i, len);
    }
    i += len;
  }
  name += ".txt";
  return name;
}

HarvestFileQuestion AskToEmptyHarvestFile(const std::filesystem::path& harvestFile) {
  const auto utf8 = harvestFile.u8string();
  const std::string path =
      Utf8ToGbk(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
  return {Gbk("提示"), Gbk("提示的文件") + path + Gbk("已经存在!是否清空?")};
}

std::string HarvestBackupFailureText(const HarvestBackupResult& result) {
  const std::string reason = Utf8ToGbk(result.error);
  // If no copy was made, the file was kept; otherwise the text also names the backup the data is
  // in.
  if (!result.copied) return Gbk("无法备份 data.txt, 文件没有清空: ") + reason;
  return Gbk("data.txt 已备份到 ") + Utf8ToGbk(result.backup.string()) + Gbk(", 但无法删除: ") +
         reason;
}

HarvestBackupResult BackUpAndRemoveHarvestFile(const std::filesystem::path& folder,
                                               std::chrono::system_clock::time_point now) {
  HarvestBackupResult result;
  const std::filesystem::path source = folder / kHarvestFileName;
  // The GBK name is turned to UTF-8, the encoding the path is built from.
  result.backup = folder / GbkToUtf8(BackupFileNameFor(StandardDateTimeText(now)));

  std::string bytes;
  if (const FileResult read = ReadWholeFile(source, bytes); !read) {
    result.error = read.error;
    return result;
  }
  // Replaces any backup made in the same second; on failure copied stays false and data.txt is
  // untouched.
  if (const FileResult written = WriteFileAtomic(result.backup, bytes); !written) {
    result.error = written.error;
    return result;
  }
  result.copied = true;

  std::error_code ec;
  // remove also returns false for a file already gone, leaving ec clear, so the reason then has no
  // suffix.
  result.removed = std::filesystem::remove(source, ec);
  if (!result.removed) {
    result.error = "cannot delete " + source.string() + (ec ? ": " + ec.message() : std::string());
  }
  return result;
}

}  // namespace sarvex
