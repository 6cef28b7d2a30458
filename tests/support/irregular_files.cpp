/*
 * Builds irregular files for save tests. NamedPipeReader starts its reading task in the
 * constructor; Received() hands over the bytes and marks them collected, and otherwise the
 * destructor unblocks the task and waits for it. SmallTmpfs keeps its folder whether or not the
 * mount succeeded, so path() stays usable either way.
 */
#include "tests/support/irregular_files.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace sarvex::test {

bool MakeCharacterDevice(const std::filesystem::path& path, unsigned major, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

bool IsCharacterDevice(const std::filesystem::path& path) {
  struct stat info {};
  // lstat, not stat, so a symlink to a device does not count.
  return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

NamedPipeReader::NamedPipeReader(std::filesystem::path path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
  received_ = std::async(std::launch::async, [path = path_] {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
    if (fd < 0) return bytes;
    char buffer[4096];
    // read returns 0 only once every writer has closed; an interrupted read is retried, and any
    // other error ends the loop.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    ::close(fd);
    return bytes;
  });
}

NamedPipeReader::~NamedPipeReader() {
  if (!collected_) {
    // A reader still waiting for its writer is let go by one that writes nothing.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    received_.wait();
  }
}

std::string NamedPipeReader::Received() {
  collected_ = true;
  return received_.get();
}

SmallTmpfs::SmallTmpfs(std::size_t bytes) {
  std::string folder = (std::filesystem::temp_directory_path() / "sarvex-tmpfs-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp " + folder);
  path_ = folder;
  const std::string options = "size=" + std::to_string(bytes);
  // Without the right to mount, mounted_ stays false but the empty folder is still there.
  mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void SmallTmpfs::Fill() {
  const int fd =
      ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const std::vector<char> block(4096, 'f');
  // Whole blocks first until one no longer fits, then single bytes to take the last partial block.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  for (char one = 'f'; ::write(fd, &one, 1) == 1;) {
  }
  ::close(fd);
}

void SmallTmpfs::RemoveFiller() { std::filesystem::remove(path_ / "filler"); }

}  // namespace sarvex::test
