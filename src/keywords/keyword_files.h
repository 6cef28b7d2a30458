#pragma once
// The three keyword files of the data folder: the keyword history and the two
// word lists of keyword generation. A list whose file exists but could not be
// read is never saved back over that file, so a failed start cannot wipe it.

#include <filesystem>
#include <string>
#include <vector>

#include "common/line_file.h"

namespace sarvex {

inline constexpr const char* kKeywordHistoryFileName = "KeyWord.txt";
inline constexpr const char* kKeywordList1FileName = "KeyWord1.txt";
inline constexpr const char* kKeywordList2FileName = "KeyWord2.txt";

class KeywordListFile {
 public:
  explicit KeywordListFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Replaces `lines` with the file's lines. A missing file leaves `lines`
  // unchanged and is no error. A file that exists but cannot be read leaves
  // `lines` unchanged, is reported, and blocks Save until a later Load succeeds.
  FileResult Load(std::vector<std::string>& lines);

  // Writes the lines atomically; refused while the file is blocked.
  FileResult Save(const std::vector<std::string>& lines) const;

  bool Blocked() const { return blocked_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool blocked_ = false;
};

}  // namespace sarvex
