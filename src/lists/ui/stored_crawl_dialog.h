#pragma once
// The small dialog of "从数据库载入…": where a crawl's results are stored (a
// frontier file, chosen with the open dialog or typed, or a PostgreSQL URI) and
// the crawl's name.

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;

namespace sarvex {

class FileDialogs;

struct StoredCrawlChoice {
  std::string where;      // a file path or a URI, UTF-8
  std::string crawlName;  // UTF-8
};

class StoredCrawlDialog : public QDialog {
  Q_OBJECT
 public:
  StoredCrawlDialog(FileDialogs& dialogs, QWidget* parent = nullptr);

  // The choice once the dialog was accepted with a place given.
  StoredCrawlChoice Choice() const;

  void ChooseFile();  // "浏览…"

  // Shows the dialog; nothing when it was cancelled or left without a place.
  static std::optional<StoredCrawlChoice> Ask(FileDialogs& dialogs, QWidget* parent);

 private:
  FileDialogs& dialogs_;
  QLineEdit* where_ = nullptr;      // "storeWhere"
  QLineEdit* crawlName_ = nullptr;  // "crawlName"
};

}  // namespace sarvex
