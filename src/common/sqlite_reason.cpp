/*
 * Turns a SQLite failure message into the text the user reads. It matches the message's start
 * against a table of SQLite's common reasons and puts the matching Chinese words before it. Text
 * that matches no row comes back unchanged.
 */
#include "common/sqlite_reason.h"

#include <utility>

namespace sarvex {

std::string SqliteReasonInWords(std::string_view reason) {
  // SQLite's own texts for its result codes (sqlite3_errstr), as sqlite3_errmsg
  // gives them too.
  static const std::pair<std::string_view, std::string_view> kWords[] = {
      {"disk I/O error", "磁盘 I/O 错误"},
      {"database or disk is full", "磁盘已满"},
      {"attempt to write a readonly database", "文件只读，无法写入"},
      {"database is locked", "文件被另一个程序锁住"},
      {"database table is locked", "文件被另一个程序锁住"},
      {"unable to open database file", "无法打开文件"},
      {"file is not a database", "不是数据库文件"},
      {"database disk image is malformed", "文件已损坏"},
      {"out of memory", "内存不足"},
      {"access permission denied", "没有权限"},
      {"locking protocol", "文件加锁出错"},
      {kDatabaseMoved, "文件在程序运行时被删除或移走"},
  };
  for (const auto& [english, words] : kWords) {
    // Matched by prefix, so a message that goes on past the known text still gets its words; the
    // first matching row wins.
    if (reason.starts_with(english)) {
      return std::string(words) + " (" + std::string(reason) + ")";
    }
  }
  return std::string(reason);
}

}  // namespace sarvex
