// The save dialog on screen with a check box of the caller's: shown as given,
// and what the user left it at comes back with the chosen file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "common/ui/file_dialogs.h"
#include "tests/support/fixtures.h"

namespace sarvex {
namespace {

// Answers the next modal dialog as a user would: `act` with the dialog, then
// "save" or "cancel".
void AnswerNextDialog(const std::function<void(QFileDialog&)>& act, bool accept) {
  QTimer::singleShot(0, [act, accept] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    // As the dialog's own buttons do: accepting checks the file name first.
    QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::DirectConnection);
  });
}

TEST(QtFileDialogs, TheSaveDialogShowsTheOptionAndGivesBackItsState) {
  test::ScratchDir dir;
  QWidget owner;
  QtFileDialogs dialogs(&owner);
  dialogs.SetSaveFileName(dir / "out.csv");
  SaveDialogOption option{"最后加上“来源”一列", false};
  AnswerNextDialog(
      [](QFileDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>("saveDialogOption");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8("最后加上“来源”一列"));
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
      },
      true);
  const std::optional<std::filesystem::path> chosen = dialogs.Save(&option);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->filename(), "out.csv");
  EXPECT_TRUE(option.checked);

  // Cancelled: no file, and the option as it was.
  option.checked = false;
  AnswerNextDialog(
      [](QFileDialog& dialog) {
        dialog.findChild<QCheckBox*>("saveDialogOption")->setChecked(true);
      },
      false);
  EXPECT_FALSE(dialogs.Save(&option).has_value());
  EXPECT_FALSE(option.checked);
}

}  // namespace
}  // namespace sarvex
