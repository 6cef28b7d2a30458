#include "app/app_paths.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace sarvex {

std::filesystem::path DataTempFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "Temp";
}

bool DeleteDataTempFolder(const std::filesystem::path& dataFolder) {
  // An empty data folder would make "Temp" relative to the working folder.
  if (dataFolder.empty()) return false;
  std::error_code ec;
  std::filesystem::remove_all(DataTempFolder(dataFolder), ec);
  return !ec;
}

PrivateRunFolder::PrivateRunFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700 under a name no one else holds.
  if (!mkdtemp(pattern.data())) {
    throw std::filesystem::filesystem_error("cannot make the run's temporary folder", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = pattern;
}

PrivateRunFolder::~PrivateRunFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sarvex
