#pragma once
// The icon file "Tolm.ico" written to the data folder at every start: the
// program's icon image in an icon container.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/line_file.h"

namespace sarvex {

inline constexpr const char* kIconFileName = "Tolm.ico";

// An icon file holding one PNG image (the form icon files have taken since
// 256-pixel icons came in). Empty when `png` is not a PNG image.
std::string IcoFromPng(std::string_view png);

// Writes IcoFromPng(png) to `path` atomically, replacing an earlier file.
FileResult WriteIconFile(const std::filesystem::path& path, std::string_view png);

}  // namespace sarvex
