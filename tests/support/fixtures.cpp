/*
 * Locates and reads files in the fixtures folder fixed at build time, and makes scratch folders
 * that are removed with their objects.
 */
#include "tests/support/fixtures.h"

#include <stdlib.h>

#include <stdexcept>

#include "common/line_file.h"

namespace sarvex::test {

std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(SARVEX_FIXTURES_DIR) / name;
}

std::string LoadFixture(const std::string& name) {
  std::string bytes;
  if (!ReadWholeFile(FixturePath(name), bytes)) throw std::runtime_error("no fixture " + name);
  return bytes;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sarvex-test-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX in place, so pattern names the new folder afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sarvex::test
