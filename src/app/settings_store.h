#pragma once
// The program's switches and texts, kept as named text values under key paths
// such as "\SOFTWARE\Tolm\Main", in an SQLite file. Key paths and value names
// match without regard to ASCII letter case, and leading or trailing backslashes
// do not make a different key. Values are GBK text, returned byte for byte.
// Several running programs may share one file.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace sarvex {

class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path databaseFile);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value, or empty text when the key or the value does not exist or the
  // store cannot be read.
  std::string ReadSetting(std::string_view name, std::string_view keyPath) const;

  // Stores the value, creating what is missing; durable when the call returns.
  // Returns false (and writes nothing) when the store cannot be written.
  bool WriteSetting(std::string_view name, std::string_view value, std::string_view keyPath);

  const std::filesystem::path& File() const { return file_; }

 private:
  bool Open() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable sqlite3* db_ = nullptr;
};

// The normal form under which a GBK key path or value name is stored: UTF-8,
// ASCII letters lower-cased, backslashes at either end removed.
std::string NormalSettingKey(std::string_view gbk);

}  // namespace sarvex
