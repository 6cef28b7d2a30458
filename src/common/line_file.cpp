#include "common/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace sarvex {
namespace {

FileResult Failure(const std::filesystem::path& path, const std::string& what, int err) {
  return {false, what + " " + path.string() + ": " + std::strerror(err)};
}

std::string UniqueSuffix() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(getpid()) + "-" + std::to_string(rng() % 1000000000ULL);
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::size_t n = content.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = content[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(content.substr(start, i - start));
    if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(content.substr(start));
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(path, "cannot open", errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return Failure(path, "cannot read", err);
  }
  std::string data;
  data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  for (;;) {
    if (done == data.size()) data.resize(data.size() + 65536);  // the file may have grown
    const ssize_t r = ::read(fd, data.data() + done, data.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      const int err = errno;
      ::close(fd);
      return Failure(path, "cannot read", err);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  data.resize(done);
  bytes = std::move(data);
  return {};
}

FileResult ReadLineFile(const std::filesystem::path& path, std::vector<std::string>& lines) {
  std::string bytes;
  FileResult r = ReadWholeFile(path, bytes);
  if (r) lines = SplitLines(bytes);
  return r;
}

FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  temp += "." + UniqueSuffix() + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Failure(path, "cannot write", errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Failure(path, "cannot write", err);
    }
    done += static_cast<std::size_t>(w);
  }
  const int syncResult = ::fsync(fd);
  const int syncErr = errno;
  const int closeResult = ::close(fd);
  if (syncResult != 0 || closeResult != 0) {
    const int err = syncResult != 0 ? syncErr : errno;
    ::unlink(temp.c_str());
    return Failure(path, "cannot write", err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Failure(path, "cannot replace", err);
  }
  return {};
}

FileResult WriteLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return WriteFileAtomic(path, JoinLinesCrLf(lines));
}

}  // namespace sarvex
