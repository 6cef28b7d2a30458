/*
 * Loads and saves one keyword list file, keeping a failed read in blocked_ so that Save will not
 * write over a file it could not read.
 */
#include "keywords/keyword_files.h"

namespace sarvex {

FileResult KeywordListFile::Load(std::vector<std::string>& lines) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path_, ec);
  // When exists itself fails, the read is still tried, so its error reports and blocks the file.
  if (!exists && !ec) {
    blocked_ = false;
    return {};
  }
  FileResult result = ReadLineFile(path_, lines);
  blocked_ = !result.ok;
  return result;
}

FileResult KeywordListFile::Save(const std::vector<std::string>& lines) const {
  if (blocked_) {
    return {false, "not saved: " + path_.string() + " could not be read at start, so it is kept"};
  }
  return WriteLineFile(path_, lines);
}

}  // namespace sarvex
