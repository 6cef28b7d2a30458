#pragma once
// Files that are not regular files, for the tests of what a save does to them:
// character devices (made with mknod, which needs root), named pipes read by a
// thread, and a small tmpfs that fills up like a full disk (mounting needs root).

#include <sys/types.h>

#include <filesystem>
#include <future>
#include <string>

namespace sarvex::test {

// Makes the character device `major`:`minor` at `path` (1:3 reads as /dev/null,
// 1:7 as /dev/full); false where the system does not allow it.
bool MakeCharacterDevice(const std::filesystem::path& path, unsigned major, unsigned minor);

bool IsCharacterDevice(const std::filesystem::path& path);

// A named pipe at `path` whose reader collects everything written until the
// last writer closes it.
class NamedPipeReader {
 public:
  explicit NamedPipeReader(std::filesystem::path path);
  ~NamedPipeReader();
  NamedPipeReader(const NamedPipeReader&) = delete;
  NamedPipeReader& operator=(const NamedPipeReader&) = delete;

  // What came through the pipe; waits for its writer to close it.
  std::string Received();

 private:
  std::filesystem::path path_;
  std::future<std::string> received_;
  bool collected_ = false;
};

// A tmpfs of `bytes` mounted on a new folder, unmounted and removed with the
// object; Mounted() is false where mounting is not allowed.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::size_t bytes);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file "filler" that takes every free byte; what is written later fails
  // with "No space left on device".
  void Fill();
  void RemoveFiller();

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace sarvex::test
