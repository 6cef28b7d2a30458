#pragma once
// Test fixtures: files under tests/fixtures and scratch folders.

#include <filesystem>
#include <string>

namespace sarvex::test {

// The bytes of tests/fixtures/<name>.
std::string LoadFixture(const std::string& name);

std::filesystem::path FixturePath(const std::string& name);

// A fresh empty folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace sarvex::test
