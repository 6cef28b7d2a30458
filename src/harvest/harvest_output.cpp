#include "harvest/harvest_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/codepage.h"

namespace sarvex {
namespace {

int OpenForAppend(const std::filesystem::path& file) {
  return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

FileResult AppendHarvestLine(const std::filesystem::path& file, std::string_view line) {
  int fd = OpenForAppend(file);
  if (fd < 0 && errno == ENOENT && file.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    fd = OpenForAppend(file);
  }
  if (fd < 0) return FileResult{false, file.string() + ": " + std::strerror(errno)};

  std::string record(line);
  record += "\r\n";
  const char* data = record.data();
  std::size_t left = record.size();
  int error = 0;
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) return FileResult{false, file.string() + ": " + std::strerror(error)};
  return FileResult{};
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
