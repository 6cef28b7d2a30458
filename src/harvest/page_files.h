#pragma once
// The numbered page files the harvesters write into the run's private folder:
// "<folder>/<TempFileCounter>.tmp". The counter starts at 0, is never reset and
// is shared by every harvester of the window, so each page file has its own name.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/line_file.h"

namespace sarvex {

class PageFiles {
 public:
  explicit PageFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& Folder() const { return folder_; }
  std::uint64_t TempFileCounter() const { return counter_; }

  // Advances the counter and names the file of its new value.
  std::filesystem::path NextName();

  // Writes `text` followed by CR LF to `path`, replacing any file of that name.
  // Events run between megabytes; the text must stay as it is meanwhile.
  static FileResult Write(const std::filesystem::path& path, std::string_view text);

 private:
  std::filesystem::path folder_;
  std::uint64_t counter_ = 0;
};

}  // namespace sarvex
