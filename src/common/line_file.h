#pragma once
// Lists of lines kept as text files: GBK bytes, CR LF after every line (the last
// one included), no byte-order mark. Reading accepts CR LF, LF or CR.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

struct FileResult {
  bool ok = true;
  std::string error;  // UTF-8 reason, naming the path, when !ok
  explicit operator bool() const { return ok; }
};

// Splits file content into lines at CR LF, LF or CR. A final line break ends the
// last line; it does not start an empty one.
std::vector<std::string> SplitLines(std::string_view content);

// Joins lines with CR LF after each.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Reads a whole file. On failure `lines` is left unchanged and the reason returned.
FileResult ReadLineFile(const std::filesystem::path& path, std::vector<std::string>& lines);

// Reads a whole file's bytes.
FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Replaces `path` with `bytes` atomically: written beside it, flushed, renamed
// over it. A crash or a full disk leaves either the old file or the new one.
FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// WriteFileAtomic of JoinLinesCrLf(lines).
FileResult WriteLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace sarvex
