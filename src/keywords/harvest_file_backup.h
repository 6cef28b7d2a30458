#pragma once
// Before keyword automation starts, the user may have the harvest file
// "data.txt" emptied: it is first copied to a file named by the date and time,
// and removed only once that copy is safely written.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace sarvex {

// Local date and time as "2024-05-03 14:05:09".
std::string StandardDateTimeText(std::chrono::system_clock::time_point when);

// `dateTimeText` + ".txt", with every character a file name cannot hold
// (":", "/", "\", "*", "?", quote, "<", ">", "|", control bytes) made "-".
// GBK double-byte characters are kept whole.
std::string BackupFileNameFor(std::string_view dateTimeText);

// Question asked before emptying: {title "提示", text "提示的文件" + path +
// "已经存在!是否清空?"}, GBK.
struct HarvestFileQuestion {
  std::string title;
  std::string text;
};
HarvestFileQuestion AskToEmptyHarvestFile(const std::filesystem::path& harvestFile);

struct HarvestBackupResult {
  bool copied = false;   // the backup holds the whole harvest file
  bool removed = false;  // the harvest file is gone
  std::filesystem::path backup;
  std::string error;  // UTF-8 reason when either step failed
};

// What the user is told when the backup or the removal failed (GBK): whether the
// harvest file is still there, and the reason.
std::string HarvestBackupFailureText(const HarvestBackupResult& result);

// Copies `folder`/data.txt to `folder`/BackupFileNameFor(now), replacing a file
// of that name, then deletes data.txt. When the copy cannot be made nothing is
// deleted.
HarvestBackupResult BackUpAndRemoveHarvestFile(const std::filesystem::path& folder,
                                               std::chrono::system_clock::time_point now);

}  // namespace sarvex
