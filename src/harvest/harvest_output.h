#pragma once
// EmitHarvestLine: the one road of harvested lines, to the harvest list or, when
// the user asked for it, to the end of the harvest file "data.txt" in the data
// folder (opened, appended and closed for every line, so nothing waits in a
// buffer). A line the file cannot take goes to the list instead, and the user is
// told once, until the file takes lines again.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/app_paths.h"
#include "common/appending_file.h"

namespace sarvex {

// Appends `line` and CR LF to the file, creating it (and its folder) if needed.
FileResult AppendHarvestLine(const std::filesystem::path& file, std::string_view line);

// The notice for a harvest file that cannot be written (GBK), from the UTF-8
// reason that names the file.
std::string HarvestFileFailureText(std::string_view reason);

class HarvestOutput {
 public:
  using ListAppender = std::function<void(std::string line)>;
  using FailureNotice = std::function<void(const std::string& gbkText)>;

  HarvestOutput(std::filesystem::path dataFolder, ListAppender toList, FailureNotice onFileFailure);

  const std::filesystem::path& DataFile() const { return dataFile_; }

  // EmitHarvestLine: `toFile` is the state of "直接存在文件" at the moment of the call.
  void EmitHarvestLine(std::string line, bool toFile);

 private:
  std::filesystem::path dataFile_;
  ListAppender toList_;
  FailureNotice onFileFailure_;
  bool fileFailing_ = false;
};

}  // namespace sarvex
