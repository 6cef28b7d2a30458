/*
 * Shows Qt's file dialogs over the owner window and turns the chosen name into a path; the empty
 * name a cancelled dialog gives becomes nothing. A save with a SaveDialogOption builds its own
 * non-native dialog so it can add the check box.
 */
#include "common/ui/file_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

namespace sarvex {
namespace {

std::optional<std::filesystem::path> Chosen(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  // QString::toStdString gives UTF-8 bytes.
  return std::filesystem::path(name.toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::Open() {
  return Chosen(QFileDialog::getOpenFileName(owner_));
}

std::optional<std::filesystem::path> QtFileDialogs::AskSavePath(
    const std::filesystem::path& proposed, SaveDialogOption* option) {
  const QString proposedName = QString::fromStdString(proposed.string());
  // The dialog asks itself before replacing a file; the program does not ask again.
  if (!option) return Chosen(QFileDialog::getSaveFileName(owner_, QString(), proposedName));
  QFileDialog dialog(owner_, QString(), proposedName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Only Qt's own dialog takes a widget of the caller's.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* box = new QCheckBox(QString::fromStdString(option->caption), &dialog);
  box->setObjectName("saveDialogOption");
  box->setChecked(option->checked);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // The box goes in a new row spanning every column, below the dialog's own rows; with no grid
    // layout it stays a child that no layout places.
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Written back only once a file was chosen, so a cancel leaves the caller's option as it was
  // shown.
  option->checked = box->isChecked();
  return Chosen(dialog.selectedFiles().front());
}

}  // namespace sarvex
