#pragma once
// A file that grows by whole pieces only: each Append writes all of its bytes or
// none of them, so a full disk never leaves a torn line for the next append to
// be glued onto. A regular file whose last byte is no line end (a line torn
// before, or a file edited by hand) gets the line end before the first piece.
// Devices and named pipes are written as they are: nothing can be cut back
// there, but every failed write is reported.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/line_file.h"

namespace sarvex {

class AppendingFile {
 public:
  // `lineEnd` is what ends a line in this file ("\n" or "\r\n").
  explicit AppendingFile(std::string lineEnd) : lineEnd_(std::move(lineEnd)) {}
  ~AppendingFile();
  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

  // Opens `path` for appending, creating it. A named pipe waits for its reader.
  FileResult Open(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends all of `bytes` or none.
  FileResult Append(std::string_view bytes);
  // Closes the file; the reason when the last of it could not be written.
  FileResult Close();

 private:
  std::string lineEnd_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool regular_ = false;
  bool lineEndFirst_ = false;  // the file's last line is not ended yet
};

// Appends `bytes` to the end of `path`, creating the file: all of them or none
// (opened, written and closed again).
FileResult AppendWhole(const std::filesystem::path& path, std::string_view bytes,
                       std::string_view lineEnd = "\r\n");

}  // namespace sarvex
