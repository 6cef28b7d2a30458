/*
 * Writes harvested lines to the harvest file through EmitHarvestLine, or to the list when the file
 * write fails. fileFailing_ records that the last file write failed, so the notice is given once
 * per run of failures.
 */
#include "harvest/harvest_output.h"

#include <system_error>

#include "common/codepage.h"

namespace sarvex {

FileResult AppendHarvestLine(const std::filesystem::path& file, std::string_view line) {
  std::string record(line);
  record += "\r\n";
  FileResult written = AppendWhole(file, record);
  std::error_code ec;
  // Only a failed append whose folder is missing is retried, and only once, after the folders are
  // made. Errors from creating them are ignored, and the second append's result stands.
  if (!written && file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
    std::filesystem::create_directories(file.parent_path(), ec);
    written = AppendWhole(file, record);
  }
  return written;
}

std::string HarvestFileFailureText(std::string_view reason) {
  return Gbk("无法写入文件 ") + Utf8ToGbk(reason) + Gbk("，提取的内容改放在列表中");
}

HarvestOutput::HarvestOutput(std::filesystem::path dataFolder, ListAppender toList,
                             FailureNotice onFileFailure)
    : dataFile_(std::move(dataFolder) / kHarvestFileName),
      toList_(std::move(toList)),
      onFileFailure_(std::move(onFileFailure)) {}

void HarvestOutput::EmitHarvestLine(std::string line, bool toFile) {
  if (toFile) {
    const FileResult written = AppendHarvestLine(dataFile_, line);
    if (written) {
      fileFailing_ = false;
      return;
    }
    if (!fileFailing_) {
      fileFailing_ = true;
      if (onFileFailure_) onFileFailure_(HarvestFileFailureText(written.error));
    }
  }
  toList_(std::move(line));
}

}  // namespace sarvex
