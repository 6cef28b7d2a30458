#include "harvest/page_files.h"

#include <fstream>
#include <string>

namespace sarvex {

std::filesystem::path PageFiles::NextName() {
  ++counter_;
  return folder_ / (std::to_string(counter_) + ".tmp");
}

FileResult PageFiles::Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.write("\r\n", 2);
    out.close();
  }
  if (!out) return FileResult{false, "cannot write " + path.string()};
  return FileResult{};
}

}  // namespace sarvex
