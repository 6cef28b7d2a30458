/*
 * Wraps a PNG image, unchanged, in an icon container with one directory entry, and writes it out.
 * IcoFromPng reads the size from the PNG's IHDR chunk and checks that it fits an icon entry. It
 * then emits the six-byte header, the sixteen-byte entry and the PNG bytes; WriteIconFile writes
 * nothing when that gives an empty result.
 */
#include "desktop/icon_file.h"

#include <cstdint>

namespace sarvex {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kIhdrEnd = 8 + 8 + 13;  // signature, chunk length and type, IHDR data

std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An icon directory stores 1..255 as is and 256 as 0.
char IconDimension(std::uint32_t pixels) { return static_cast<char>(pixels >= 256 ? 0 : pixels); }

}  // namespace

std::string IcoFromPng(std::string_view png) {
  // The first chunk's type sits at bytes 12 to 15, after the signature and the four-byte length;
  // width and height follow at 16 and 20, big-endian.
  if (png.size() < kIhdrEnd || png.substr(0, kPngSignature.size()) != kPngSignature ||
      png.substr(12, 4) != "IHDR") {
    return {};
  }
  const std::uint32_t width = ReadBigEndian32(png, 16);
  const std::uint32_t height = ReadBigEndian32(png, 20);
  // Sizes over 256 cannot be stored in the one-byte fields; 256 itself is stored as 0.
  if (width == 0 || height == 0 || width > 256 || height > 256) return {};

  constexpr std::uint32_t kHeaderSize = 6 + 16;  // directory header and one entry
  std::string ico;
  AppendLittleEndian(ico, 0, 2);  // reserved
  AppendLittleEndian(ico, 1, 2);  // type: icon
  AppendLittleEndian(ico, 1, 2);  // one image
  ico.push_back(IconDimension(width));
  ico.push_back(IconDimension(height));
  ico.push_back(0);                // no palette
  ico.push_back(0);                // reserved
  AppendLittleEndian(ico, 1, 2);   // colour planes
  AppendLittleEndian(ico, 32, 2);  // bits per pixel
  AppendLittleEndian(ico, static_cast<std::uint32_t>(png.size()), 4);
  // The image starts right after the 22 header bytes, so this offset is always 22.
  AppendLittleEndian(ico, kHeaderSize, 4);
  ico.append(png);
  return ico;
}

FileResult WriteIconFile(const std::filesystem::path& path, std::string_view png) {
  const std::string ico = IcoFromPng(png);
  if (ico.empty()) return {false, "not a PNG image: icon for " + path.string()};
  return WriteFileAtomic(path, ico);
}

}  // namespace sarvex
