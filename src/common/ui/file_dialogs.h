#pragma once
// The main window's two file dialogs, one to open and one to save: no file-type
// filter, no default extension. The save dialog keeps the last name it was given
// or chose, so the next save proposes it (the contact exports preset it, the text
// list's save does not). Window tests put a scripted service in their place.

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace sarvex {

// A check box the save dialog shows below the file name.
struct SaveDialogOption {
  std::string caption;   // UTF-8
  bool checked = false;  // as shown; as left by the user once a file was chosen
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // The open dialog: the chosen file, or nothing when cancelled.
  virtual std::optional<std::filesystem::path> Open() = 0;

  // The save dialog's file name, proposed by the next Save.
  void SetSaveFileName(std::filesystem::path name) { saveFileName_ = std::move(name); }
  const std::filesystem::path& SaveFileName() const { return saveFileName_; }

  // The save dialog: the chosen file (kept as the next proposal), or nothing; with
  // `option`, its check box too.
  std::optional<std::filesystem::path> Save(SaveDialogOption* option = nullptr) {
    std::optional<std::filesystem::path> chosen = AskSavePath(saveFileName_, option);
    if (chosen) saveFileName_ = *chosen;
    return chosen;
  }

 protected:
  virtual std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& proposed,
                                                           SaveDialogOption* option) = 0;

 private:
  std::filesystem::path saveFileName_;
};

// The dialogs on screen, over `owner`.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* owner) : owner_(owner) {}
  std::optional<std::filesystem::path> Open() override;

 protected:
  std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& proposed,
                                                   SaveDialogOption* option) override;

 private:
  QWidget* owner_;
};

}  // namespace sarvex
