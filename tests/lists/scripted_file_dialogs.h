#pragma once
// File dialogs for window tests: answer with the paths a test sets, and record
// what the save dialog proposed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/file_dialogs.h"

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
  std::vector<SaveDialogOption> optionsShown;       // each save's check box as shown
  bool optionAnswer = false;                        // the check box as the user leaves it
  int opens = 0;

 protected:
  std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& proposedName,
                                                   SaveDialogOption* option) override {
    proposed.push_back(proposedName);
    if (option) {
      optionsShown.push_back(*option);
      if (saveAnswer) option->checked = optionAnswer;
    }
    return saveAnswer;
  }
};

}  // namespace sarvex::test
