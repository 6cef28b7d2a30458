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

// A failure naming `path`: "<what> <path>: <the system's reason for err>".
FileResult FileFailure(const std::filesystem::path& path, const std::string& what, int err);

// For steps run behind an error guard: a failed file operation ends the step.
// Throws std::runtime_error with the reason.
void ThrowIfFailed(const FileResult& result);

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
// The new file is unnamed until complete (a killed save leaves nothing); where
// the file system cannot do that, it is "<path>.<pid>-<n>.part", and such part
// files left by programs no longer running are removed by the next save of
// `path`. A replaced file keeps its mode; a symbolic link stays a link and its
// target is replaced. A path that names a device, a named pipe or a socket is
// no file to replace: the bytes are written into it, and a failed write is
// reported.
FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// WriteFileAtomic of JoinLinesCrLf(lines).
FileResult WriteLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace sarvex
