#pragma once
// Folders of this program in the system temp folder, readable by their owner only
// (mode 0700), named "<prefix><pid>-XXXXXX". The pid in the name lets a later
// start find the folders of a program that was killed before it could remove
// them.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace sarvex {

// Makes a new folder "<prefix><pid>-XXXXXX" in the system temp folder. Empty path
// and `error` set when it cannot be made.
std::filesystem::path MakePrivateTempFolder(std::string_view prefix, std::error_code& error);

// Removes, with their content, this user's folders in `root` named
// "<family...><pid>-XXXXXX" whose program has ended. Folders of running programs,
// other users' folders and anything not named so stay.
void RemoveStaleTempFolders(const std::filesystem::path& root, std::string_view family);

}  // namespace sarvex
