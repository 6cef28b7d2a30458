#pragma once
// Reads a page file block by block into one buffer and hands it out in pieces
// that end just after a "break" byte (or at the end of the file), so that a
// scanner whose matches never hold a break byte (page_scanners.h) sees every
// match whole. Memory stays at one block unless a stretch without a break byte
// is longer than that; the file is never held whole.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace sarvex {

using BreakBytes = std::array<bool, 256>;

// Calls started(size) once the file is open, with its size as it stands, then
// piece(bytes, offset) for each piece in file order, up to the end of the file
// however it has grown. False when the file cannot be opened or read; pieces
// handed out before a read error are not taken back.
bool ReadPageFileInPieces(
    const std::filesystem::path& path, const BreakBytes& breaks,
    const std::function<void(std::uint64_t size)>& started,
    const std::function<void(std::string_view piece, std::uint64_t offset)>& piece);

}  // namespace sarvex
