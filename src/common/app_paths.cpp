/*
 * Helpers for the program's folders: the path of the data folder's "Temp" and its recursive
 * deletion, plus a per-run private temporary folder that is made on construction and removed on
 * destruction.
 */
#include "common/app_paths.h"

#include <system_error>

#include "common/private_temp_folder.h"

namespace sarvex {

std::filesystem::path DataTempFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "Temp";
}

bool DeleteDataTempFolder(const std::filesystem::path& dataFolder) {
  // An empty data folder would make "Temp" relative to the working folder.
  if (dataFolder.empty()) return false;
  std::error_code ec;
  // The error_code overload does not throw, and a missing folder reports no error.
  std::filesystem::remove_all(DataTempFolder(dataFolder), ec);
  return !ec;
}

PrivateRunFolder::PrivateRunFolder(const std::string& prefix) {
  std::error_code error;
  path_ = MakePrivateTempFolder(prefix, error);
  if (error) {
    // The reported path is the system temporary folder joined with the prefix.
    throw std::filesystem::filesystem_error("cannot make the run's temporary folder",
                                            std::filesystem::temp_directory_path() / prefix, error);
  }
}

PrivateRunFolder::~PrivateRunFolder() {
  std::error_code ec;
  // Errors are swallowed, so the destructor never throws.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sarvex
