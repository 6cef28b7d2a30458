#pragma once
// A folder of this process for the targets that read files, removed when the
// run ends: on a memory file system where there is one, since the writers sync
// every file they write.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace sarvex::fuzz {

class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name) {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    path_ = base / ("sarvex-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Removes what the last input left (journals, files moved aside).
  void Empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  // Empties the folder and puts the input in it as the file `name`; its path.
  std::filesystem::path HoldInput(std::string_view name, const std::uint8_t* data,
                                  std::size_t size) const {
    Empty();
    std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace sarvex::fuzz
