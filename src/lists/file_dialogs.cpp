#include "lists/file_dialogs.h"

#include <QFileDialog>

namespace sarvex {
namespace {

std::optional<std::filesystem::path> Chosen(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  return std::filesystem::path(name.toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::Open() {
  return Chosen(QFileDialog::getOpenFileName(owner_));
}

std::optional<std::filesystem::path> QtFileDialogs::AskSavePath(
    const std::filesystem::path& proposed) {
  // The dialog asks itself before replacing a file; the program does not ask again.
  return Chosen(
      QFileDialog::getSaveFileName(owner_, QString(), QString::fromStdString(proposed.string())));
}

}  // namespace sarvex
