// The readers of list and keyword files: any bytes split into the lines a model
// finds (a line ends at CR LF, LF or CR), the same read from a file, and lines
// written back read back the same.
//
// Input: the file's bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_file.h"
#include "fuzz_check.h"
#include "keywords/keyword_files.h"
#include "scratch_folder.h"

namespace {

std::vector<std::string> ModelLines(std::string_view content) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') {
      line += content[i];
      continue;
    }
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

const std::filesystem::path& FilePath() {
  static const sarvex::fuzz::ScratchFolder scratch("lines");
  static const std::filesystem::path path = scratch.Path() / "KeyWord.txt";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = sarvex::SplitLines(content);
  FUZZ_EXPECT(lines == ModelLines(content));
  FUZZ_EXPECT(sarvex::SplitLines(sarvex::JoinLinesCrLf(lines)) == lines);

  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
  std::vector<std::string> read = {"left as it was"};
  FUZZ_EXPECT(sarvex::ReadLineFile(FilePath(), read).ok);
  FUZZ_EXPECT(read == lines);

  sarvex::KeywordListFile keywords(FilePath());
  std::vector<std::string> loaded;
  FUZZ_EXPECT(keywords.Load(loaded).ok && !keywords.Blocked());
  FUZZ_EXPECT(loaded == lines);
  FUZZ_EXPECT(keywords.Save(loaded).ok);
  FUZZ_EXPECT(keywords.Load(loaded).ok && loaded == lines);
  return 0;
}
