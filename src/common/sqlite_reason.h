#pragma once
// SQLite's reasons for a failure in words the user reads: Chinese words before
// SQLite's own, in parentheses: "磁盘 I/O 错误 (disk I/O error)". UTF-8.

#include <string>
#include <string_view>

namespace sarvex {

// Why a store whose file was deleted or moved while it was open cannot write it.
inline constexpr std::string_view kDatabaseMoved = "database file deleted or moved while open";

// `reason` (SQLite's message, or any other text) with Chinese words before it
// when it is one of SQLite's common reasons; any other text comes back as it is.
std::string SqliteReasonInWords(std::string_view reason);

}  // namespace sarvex
