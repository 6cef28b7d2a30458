#pragma once
// Where the program keeps its things: the settings file, the per-user data
// folder (keyword files, "data.txt", the icon file, "Temp") and the run's own
// temporary folder for page files.

#include <filesystem>
#include <string>
#include <string_view>

namespace sarvex {

// The harvest file of the data folder: harvested lines go here when "直接存在文件"
// is ticked, and the keyword automation backs it up and empties it.
inline constexpr std::string_view kHarvestFileName = "data.txt";

struct AppPaths {
  std::filesystem::path settingsFile;
  std::filesystem::path dataFolder;
  std::filesystem::path tempFolder;  // private to this run
};

// The data folder's "Temp": deleted when the main window closes.
std::filesystem::path DataTempFolder(const std::filesystem::path& dataFolder);

// Deletes the data folder's "Temp" with everything in it, and nothing else.
// A missing folder is no error; false when something could not be removed.
bool DeleteDataTempFolder(const std::filesystem::path& dataFolder);

// A folder of this run, readable by its owner only (mode 0700), made in the
// system temporary folder and removed with the object (MakePrivateTempFolder:
// one left by a killed run is removed by RemoveStaleTempFolders at a later start).
class PrivateRunFolder {
 public:
  // Throws std::filesystem::filesystem_error when the folder cannot be made.
  explicit PrivateRunFolder(const std::string& prefix = "sarvex-");
  ~PrivateRunFolder();
  PrivateRunFolder(const PrivateRunFolder&) = delete;
  PrivateRunFolder& operator=(const PrivateRunFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace sarvex
