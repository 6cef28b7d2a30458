/*
 * Makes per-process temp folders whose names carry the creating pid, and later deletes such
 * folders left by processes that are gone. MakePrivateTempFolder builds the name from the prefix
 * and getpid, and mkdtemp fills in the random tail. RemoveStaleTempFolders reads each name back to
 * a pid with FolderOwner, then asks the kernel through HasEnded.
 */
#include "common/private_temp_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace sarvex {
namespace {

constexpr std::string_view kRandomPart = "-XXXXXX";

// The pid in "<family...><pid>-XXXXXX", or 0 for any other name.
pid_t FolderOwner(std::string_view name, std::string_view family) {
  if (!name.starts_with(family) || name.size() < family.size() + 1 + kRandomPart.size()) return 0;
  const std::size_t dash = name.size() - kRandomPart.size();
  if (name[dash] != '-') return 0;
  std::size_t begin = dash;
  while (begin > family.size() && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data() + begin, name.data() + dash, pid);
  return error == std::errc{} && end == name.data() + dash ? pid : 0;
}

bool HasEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::filesystem::path MakePrivateTempFolder(std::string_view prefix, std::error_code& error) {
  error.clear();
  const std::filesystem::path root = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string pattern =
      (root / (std::string(prefix) + std::to_string(getpid()) + std::string(kRandomPart))).string();
  // mkdtemp makes the folder with mode 0700 under a name no one else holds.
  if (!mkdtemp(pattern.data())) {
    error = std::error_code(errno, std::generic_category());
    return {};
  }
  return pattern;
}

void RemoveStaleTempFolders(const std::filesystem::path& root, std::string_view family) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = FolderOwner(it->path().filename().string(), family);
    // lstat, not stat: a symbolic link named like a folder is skipped rather than followed.
    struct stat info {};
    if (owner <= 0 || ::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || !HasEnded(owner)) {
      continue;
    }
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

}  // namespace sarvex
