#pragma once
// The program's switches and texts, kept as named text values under key paths
// such as "\SOFTWARE\Tolm\Main", in an SQLite file. Key paths and value names
// match without regard to ASCII letter case, and leading or trailing backslashes
// do not make a different key. Values are GBK text, returned byte for byte.
// Several running programs may share one file.
//
// A store that cannot be opened, read or written (unreadable, corrupt, read-only,
// in a folder that cannot be written, locked by another program for longer than
// about a second) keeps the values written in this run in memory and reads them
// back from there; they are written to the file with the next write it takes.
// The first such failure is reported to the failure handler, once per store.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;

namespace sarvex {

class SettingsStore {
 public:
  // `reason` is UTF-8 and starts with the file's path: "<path>: <why>".
  using FailureHandler = std::function<void(const std::string& reason)>;

  // The longest a call waits for another program's lock on the file. Once a
  // call has waited that long in vain, the next ones do not wait until one
  // succeeds.
  static constexpr std::chrono::milliseconds kLockWait{1000};

  explicit SettingsStore(std::filesystem::path databaseFile);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Called, outside every call of the store's own, at the first failure.
  void SetFailureHandler(FailureHandler handler);

  // The value, or empty text when the key or the value does not exist.
  std::string ReadSetting(std::string_view name, std::string_view keyPath) const;

  // Stores the value, creating what is missing; durable when it returns true.
  // False when the file could not take it: the value is then kept in memory.
  bool WriteSetting(std::string_view name, std::string_view value, std::string_view keyPath);

  const std::filesystem::path& File() const { return file_; }

 private:
  using Key = std::pair<std::string, std::string>;  // normal key path, normal name

  // Each returns empty text on success, else the reason.
  std::string Open() const;
  std::string Read(const Key& key, std::string& value) const;
  std::string WriteWithUnsaved();
  // `reason`, or why the file is gone when SQLite's `code` says so (then it is
  // closed, to be made anew at the next write).
  std::string Failed(std::string reason, int code);
  void StartLockWait() const;
  void EndLockWait(bool writeSucceeded) const;
  void ReportOnce(const std::string& reason) const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable sqlite3* db_ = nullptr;
  mutable std::chrono::steady_clock::time_point lockDeadline_;
  mutable bool lockWaitSpent_ = false;
  std::map<Key, std::string> unsaved_;  // written in this run, not yet in the file
  FailureHandler onFailure_;
  mutable bool reported_ = false;
};

// The normal form under which a GBK key path or value name is stored: UTF-8,
// ASCII letters lower-cased, backslashes at either end removed.
std::string NormalSettingKey(std::string_view gbk);

}  // namespace sarvex
