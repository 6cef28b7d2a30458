/*
 * Names numbered page files and writes a page's text into one, in megabyte pieces with events
 * pumped between them, ending in CR LF.
 */
#include "harvest/page_files.h"

#include <fstream>
#include <string>

#include "common/event_pump.h"

namespace sarvex {

std::filesystem::path PageFiles::NextName() {
  // The counter is raised before use, so the first name is 1.tmp.
  ++counter_;
  return folder_ / (std::to_string(counter_) + ".tmp");
}

FileResult PageFiles::Write(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A page of megabytes is written in pieces, events running in between.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t from = 0; out && from < text.size(); from += kPiece) {
    const std::string_view piece = text.substr(from, kPiece);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    PumpEvents();
  }
  if (out) {
    out.write("\r\n", 2);
    out.close();
  }
  // A failed open, write or close leaves out failed.
  if (!out) return FileResult{false, "cannot write " + path.string()};
  return FileResult{};
}

}  // namespace sarvex
