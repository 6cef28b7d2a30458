#pragma once
// File dialogs for window tests: answer with the paths a test sets, and record
// what the save dialog proposed.

#include <filesystem>
#include <optional>
#include <vector>

#include "lists/file_dialogs.h"

namespace sarvex::test {

class ScriptedFileDialogs : public FileDialogs {
 public:
  std::optional<std::filesystem::path> Open() override {
    ++opens;
    return openAnswer;
  }

  std::optional<std::filesystem::path> openAnswer;  // nothing: cancelled
  std::optional<std::filesystem::path> saveAnswer;  // nothing: cancelled
  std::vector<std::filesystem::path> proposed;      // what each save showed
  int opens = 0;

 protected:
  std::optional<std::filesystem::path> AskSavePath(
      const std::filesystem::path& proposedName) override {
    proposed.push_back(proposedName);
    return saveAnswer;
  }
};

}  // namespace sarvex::test
