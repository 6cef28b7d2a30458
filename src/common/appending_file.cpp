#include "common/appending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/write_all.h"

namespace sarvex {
namespace {

// Whether the regular file `path`, `size` bytes long, ends without a line end.
// A file that cannot be read is taken as it is.
bool EndsInsideALine(const std::filesystem::path& path, off_t size) {
  if (size == 0) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char last = '\n';
  const bool read = ::pread(fd, &last, 1, size - 1) == 1;
  ::close(fd);
  return read && last != '\n';
}

}  // namespace

AppendingFile::~AppendingFile() {
  if (fd_ >= 0) ::close(fd_);
}

FileResult AppendingFile::Open(const std::filesystem::path& path) {
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) return FileFailure(path, "cannot write", errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return FileFailure(path, "cannot write", errno);
  regular_ = S_ISREG(info.st_mode);
  lineEndFirst_ = regular_ && EndsInsideALine(path, info.st_size);
  return {};
}

FileResult AppendingFile::Append(std::string_view bytes) {
  if (fd_ < 0) return FileFailure(path_, "cannot write", EBADF);
  if (bytes.empty()) return {};
  std::string piece;
  if (lineEndFirst_) {
    piece = lineEnd_;
    piece += bytes;
    bytes = piece;
  }
  struct stat before {};
  int err = regular_ && ::fstat(fd_, &before) != 0 ? errno : 0;
  if (err == 0) err = WriteAll(fd_, bytes);
  if (err != 0) {
    // What reached the file of a failed piece goes; if even that fails, the
    // reason already given stands.
    if (regular_) {
      [[maybe_unused]] const int cut = ::ftruncate(fd_, before.st_size);
    }
    return FileFailure(path_, "cannot write", err);
  }
  lineEndFirst_ = false;
  return {};
}

FileResult AppendingFile::Close() {
  if (fd_ < 0) return {};
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR) return FileFailure(path_, "cannot write", errno);
  return {};
}

FileResult AppendWhole(const std::filesystem::path& path, std::string_view bytes,
                       std::string_view lineEnd) {
  AppendingFile file{std::string(lineEnd)};
  FileResult result = file.Open(path);
  if (result) result = file.Append(bytes);
  const FileResult closed = file.Close();
  return result ? closed : result;
}

}  // namespace sarvex
