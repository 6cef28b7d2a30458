#include "common/line_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <memory>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>

#include "common/write_all.h"

namespace sarvex {

void ThrowIfFailed(const FileResult& result) {
  if (!result) throw std::runtime_error(result.error);
}
FileResult FileFailure(const std::filesystem::path& path, const std::string& what, int err) {
  return {false, what + " " + path.string() + ": " + std::strerror(err)};
}

namespace {

std::string UniqueSuffix() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(getpid()) + "-" + std::to_string(rng() % 1000000000ULL);
}

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path

// The file a save replaces: a symbolic link is followed to the file it names, so
// the link itself stays a link. ELOOP for a loop of links.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return 0;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return ec.value();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return ELOOP;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// "<name>.<pid>-<n>.part": the name a save gives its file just before the rename.
std::filesystem::path PartFileName(const std::filesystem::path& target) {
  std::filesystem::path part = target;
  part += "." + UniqueSuffix() + ".part";
  return part;
}

// The pid in the name of a part file of `targetName` ("<name>.<pid>-<n>.part"), or 0.
pid_t PartFileOwner(std::string_view fileName, std::string_view targetName) {
  constexpr std::string_view kPart = ".part";
  if (fileName.size() < targetName.size() + kPart.size() + 4 || !fileName.starts_with(targetName) ||
      !fileName.ends_with(kPart) || fileName[targetName.size()] != '.') {
    return 0;
  }
  const char* const end = fileName.data() + fileName.size() - kPart.size();
  pid_t pid = 0;
  const auto [dash, pidError] = std::from_chars(fileName.data() + targetName.size() + 1, end, pid);
  if (pidError != std::errc{} || dash == end || *dash != '-') return 0;
  unsigned long long number = 0;
  const auto [stop, numberError] = std::from_chars(dash + 1, end, number);
  return numberError == std::errc{} && stop == end ? pid : 0;
}

// Part files of `target` left by a save whose program was killed: their program
// is gone. Those of programs still running may be saves in progress.
void RemoveStalePartFiles(const std::filesystem::path& target) {
  const std::string targetName = target.filename().string();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const pid_t owner = PartFileOwner(it->path().filename().string(), targetName);
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

// Writes a file's new content to `fd`; 0 or the system's error number.
using ContentWriter = std::function<int(int fd)>;

// Writes the content, gives the file `mode` when set and flushes it to disk;
// 0 or the reason.
int Fill(int fd, const ContentWriter& write, std::optional<mode_t> mode) {
  if (const int err = write(fd)) return err;
  if (mode && ::fchmod(fd, *mode) != 0) return errno;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// The new file as an unnamed file in the target's folder, named `part` only once
// it is complete: a save killed half-way leaves nothing behind. -1 when the file
// system cannot make unnamed files or the name cannot be given; the caller then
// writes the part file itself.
int WriteUnnamedThenName(const std::filesystem::path& target, const std::filesystem::path& part,
                         const ContentWriter& write, std::optional<mode_t> mode) {
  const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int err = Fill(fd, write, mode);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (err == 0 &&
      ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    err = -1;
  }
  ::close(fd);  // flushed already: closing has nothing left to report
  return err;
}

// The part file written by name, for file systems without unnamed files.
int WritePartFile(const std::filesystem::path& part, const ContentWriter& write,
                  std::optional<mode_t> mode) {
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const int err = Fill(fd, write, mode);
  ::close(fd);
  return err;
}

// Writes the content into the device, named pipe or socket `target` (a pipe
// waits for its reader); 0 or the reason.
int WriteInPlace(const std::filesystem::path& target, const ContentWriter& write) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  int err = write(fd);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

// WriteFileAtomic with the content written by `write`.
FileResult ReplaceFile(const std::filesystem::path& path, const ContentWriter& write) {
  std::filesystem::path target;
  if (const int err = FollowLinks(path, target)) return FileFailure(path, "cannot write", err);
  // A file replaced keeps its mode; a new one gets 0644 less the umask.
  std::optional<mode_t> mode;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISREG(old.st_mode)) {
      mode = old.st_mode & 07777;
    } else if (!S_ISDIR(old.st_mode)) {
      // Renaming over a device or a pipe would put a plain file in its place.
      const int err = WriteInPlace(target, write);
      return err == 0 ? FileResult{} : FileFailure(path, "cannot write", err);
    }
  }
  RemoveStalePartFiles(target);

  const std::filesystem::path part = PartFileName(target);
  int err = WriteUnnamedThenName(target, part, write, mode);
  if (err < 0) err = WritePartFile(part, write, mode);
  if (err != 0) {
    ::unlink(part.c_str());
    return FileFailure(path, "cannot write", err);
  }
  if (::rename(part.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(part.c_str());
    return FileFailure(path, "cannot replace", err);
  }
  return {};
}

// The lines with CR LF after each, a buffer's worth at a time: no copy of the
// whole list is made.
int WriteLinesCrLf(int fd, const std::vector<std::string>& lines) {
  constexpr std::size_t kBuffer = 256 << 10;
  std::string buffer;
  buffer.reserve(kBuffer);
  for (const std::string& line : lines) {
    buffer.append(line).append("\r\n");
    if (buffer.size() >= kBuffer) {
      if (const int err = WriteAll(fd, buffer)) return err;
      buffer.clear();
    }
  }
  return WriteAll(fd, buffer);
}

// Opens a regular file for reading: its descriptor and size, or the reason.
FileResult OpenRegularFile(const std::filesystem::path& path, int& fd, std::size_t& size) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileFailure(path, "cannot open", errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return FileFailure(path, "cannot read", err);
  }
  size = static_cast<std::size_t>(info.st_size);
  return {};
}

// read() again when a signal interrupts it.
ssize_t ReadSome(int fd, char* into, std::size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd, into, n);
    if (r >= 0 || errno != EINTR) return r;
  }
}

// The failed read's reason; closes the file.
FileResult ReadFailure(const std::filesystem::path& path, int fd) {
  const int err = errno;
  ::close(fd);
  return FileFailure(path, "cannot read", err);
}

// Cuts text into lines at CR LF, LF or CR, a piece at a time as it is read; a
// line, or a CR LF, may go on from one piece into the next.
class LineCutter {
 public:
  explicit LineCutter(std::vector<std::string>& lines) : lines_(lines) {}

  void Add(std::string_view piece) {
    if (piece.empty()) return;
    std::size_t start = afterCr_ && piece[0] == '\n' ? 1 : 0;
    afterCr_ = false;
    for (std::size_t i = start; i < piece.size(); ++i) {
      const char c = piece[i];
      if (c != '\r' && c != '\n') continue;
      EndLine(piece.substr(start, i - start));
      if (c == '\r') {
        if (i + 1 == piece.size()) {
          afterCr_ = true;
        } else if (piece[i + 1] == '\n') {
          ++i;
        }
      }
      start = i + 1;
    }
    partial_.append(piece.substr(start));
  }

  // A last line with no line end after it.
  void Finish() {
    if (!partial_.empty()) EndLine({});
  }

 private:
  void EndLine(std::string_view end) {
    if (partial_.empty()) {
      lines_.emplace_back(end);
      return;
    }
    partial_.append(end);
    lines_.push_back(std::move(partial_));
    partial_.clear();
  }

  std::vector<std::string>& lines_;
  std::string partial_;   // the start of a line the last piece did not end
  bool afterCr_ = false;  // the last piece ended in CR: an LF first in the next is its pair
};

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
  LineCutter cutter(lines);
  cutter.Add(content);
  cutter.Finish();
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
  int fd = -1;
  std::size_t size = 0;
  if (FileResult opened = OpenRegularFile(path, fd, size); !opened) return opened;
  std::string data;
  // One byte more than the file: the read that finds its end needs no growth,
  // which would copy the whole file once more.
  data.resize(size + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == data.size()) data.resize(data.size() + 65536);  // the file may have grown
    const ssize_t r = ReadSome(fd, data.data() + done, data.size() - done);
    if (r < 0) return ReadFailure(path, fd);
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  data.resize(done);
  bytes = std::move(data);
  return {};
}

FileResult ReadLineFile(const std::filesystem::path& path, std::vector<std::string>& lines) {
  int fd = -1;
  std::size_t size = 0;
  if (FileResult opened = OpenRegularFile(path, fd, size); !opened) return opened;
  // A piece at a time: no copy of the whole file is made.
  constexpr std::size_t kPiece = 256 << 10;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  std::vector<std::string> read;
  LineCutter cutter(read);
  for (std::size_t done = 0;;) {
    const ssize_t r = ReadSome(fd, piece.get(), kPiece);
    if (r < 0) return ReadFailure(path, fd);
    if (r == 0) break;
    cutter.Add(std::string_view(piece.get(), static_cast<std::size_t>(r)));
    if (done == 0 && static_cast<std::size_t>(r) < size) {
      // As many lines again for each piece to come, and a quarter more: room
      // reserved and never used costs no memory.
      const std::size_t pieces = size / static_cast<std::size_t>(r) + 1;
      read.reserve(read.size() * pieces + read.size() * pieces / 4 + 16);
    }
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  cutter.Finish();
  lines = std::move(read);
  return {};
}

FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  return ReplaceFile(path, [bytes](int fd) { return WriteAll(fd, bytes); });
}

FileResult WriteLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return ReplaceFile(path, [&lines](int fd) { return WriteLinesCrLf(fd, lines); });
}

}  // namespace sarvex
