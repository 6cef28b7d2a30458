/*
 * Builds and runs the modal dialog asking where a crawl's results are stored and under which crawl
 * name. Ask constructs it, runs exec and turns the two trimmed fields into a StoredCrawlChoice.
 * The browse button fills the place field from the shared open dialog, and Guarded keeps any
 * failure there inside the slot.
 */
#include "lists/ui/stored_crawl_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/error_guard.h"
#include "common/ui/file_dialogs.h"
#include "common/ui/widget_building.h"

namespace sarvex {

StoredCrawlDialog::StoredCrawlDialog(FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("StoredCrawlDialog");
  setWindowTitle(QString::fromUtf8("从数据库载入"));
  auto* form = new QFormLayout(this);

  where_ = new QLineEdit(this);
  where_->setObjectName("storeWhere");
  where_->setPlaceholderText(QString::fromUtf8("抓取队列文件, 或 postgresql://…"));
  where_->setMinimumWidth(360);
  QPushButton* browse = MakeButton(this, "chooseStoreFile", "浏览…");
  auto* whereRow = new QHBoxLayout;
  whereRow->addWidget(where_, 1);
  whereRow->addWidget(browse);
  form->addRow(QString::fromUtf8("数据库:"), whereRow);

  crawlName_ = new QLineEdit(QStringLiteral("default"), this);
  crawlName_->setObjectName("crawlName");
  form->addRow(QString::fromUtf8("抓取名称:"), crawlName_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("storedCrawlButtons");
  form->addRow(buttons);

  connect(browse, &QPushButton::clicked, this, &StoredCrawlDialog::ChooseFile);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

StoredCrawlChoice StoredCrawlDialog::Choice() const {
  // Both fields are trimmed, so a place of only spaces comes back empty, and Ask then treats the
  // dialog as left without a choice.
  return {where_->text().trimmed().toStdString(), crawlName_->text().trimmed().toStdString()};
}

void StoredCrawlDialog::ChooseFile() {
  Guarded("ChooseFile", [&] {
    if (const std::optional<std::filesystem::path> file = dialogs_.Open()) {
      const std::u8string name = file->u8string();
      // u8string holds char8_t, so its bytes are reinterpreted as char and handed to fromUtf8 with
      // an explicit length.
      where_->setText(QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                        static_cast<qsizetype>(name.size())));
    }
  });
}

std::optional<StoredCrawlChoice> StoredCrawlDialog::Ask(FileDialogs& dialogs, QWidget* parent) {
  StoredCrawlDialog dialog(dialogs, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  StoredCrawlChoice choice = dialog.Choice();
  if (choice.where.empty()) return std::nullopt;
  // A blank name becomes "default", the same text the field starts with.
  if (choice.crawlName.empty()) choice.crawlName = "default";  // the crawl without a name
  return choice;
}

}  // namespace sarvex
