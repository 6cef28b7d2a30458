#pragma once
// The contact list page "联系方式": the operations panel "操作" (test address,
// clear, the three exports, de-duplicate, filter, forum) above the contact list
// with its popup menu.
//
// The test address and the forum button reach other regions through hooks.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/file_dialogs.h"
#include "contacts/contact_record.h"
#include "contacts/harvest_source.h"
#include "lists/contact_export.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

namespace sarvex {

class ContactJournal;
class ContactList;
class ContactListModel;
class MessageService;

// The test address the page holds at start.
inline constexpr std::string_view kDefaultTestAddress =
    "http://www.baidu.com/s?wd=%D3%D0%CF%DE%B9%AB%CB%BE+%B5%E7%BB%B0+"
    "%B5%E7%D7%D3%D3%CA%BC%FE+%CD%F8%D6%B7&cl=3";

// The message every export shows when it has written its file (GBK), with a
// `note` on what was changed on the way (GBK, may be empty) after its first line.
std::string ExportFinishedText(std::string_view note = {});

// The note of a spreadsheet export that cut `cutCells` over-long cells (GBK;
// empty when none was cut).
std::string XlsxCutCellsNote(std::size_t cutCells);

// A contact read back from where a crawl stored it, with its source.
struct StoredContactRow {
  ContactRecord record;
  HarvestSource source;
};

class ContactListPage : public QWidget {
  Q_OBJECT
 public:
  ContactListPage(ContactList& list, FileDialogs& dialogs, MessageService& messages,
                  QWidget* parent = nullptr);

  // The open and save dialogs, shared with the other result page.
  void SetFileDialogs(FileDialogs& dialogs) { dialogs_ = &dialogs; }

  // The journal "载入上次的结果" loads from (the list's own); none at start.
  void SetJournal(ContactJournal* journal) { journal_ = journal; }

  ContactList& List() const { return list_; }
  QTableView* View() const { return view_; }
  QPushButton* PublishButton() const { return publishButton_; }

  // "测试": asked to load this address (GBK, as typed) for harvesting.
  std::function<void(const std::string& address)> onTestAddress;
  // "发布到论坛": asked to publish the list.
  std::function<void()> onPublishToForum;
  // "打开来源网页": asked to show the page a row came from (GBK address).
  std::function<void(const std::string& address)> onOpenSource;
  // "从数据库载入…": the contacts the crawl `crawlName` stored in `where` (a
  // frontier file or a PostgreSQL URI), in the order they were stored; both
  // UTF-8. Throws std::exception with the reason (UTF-8). The stores are the
  // harvest's: the composition root gives this.
  std::function<std::vector<StoredContactRow>(const std::string& where,
                                              const std::string& crawlName)>
      onReadStoredContacts;

  // The list's columns as shown (captions, current widths) and its font.
  ContactTableLayout TableLayout() const;

  // Handlers.
  void SortByClickedColumn(int column);
  void DeleteSelectedRows();                 // "删除", a double click on a row
  void RemoveRowsWithoutCompanyName();       // "删除公司名称为空的"
  void RemoveRowsWithTwoByteCompanyName();   // "删除公司名称只有两个字的"
  void RemoveRowsWithoutPhone();             // "删除公司电话为空的"
  void RemoveRowsWithRepeatedCompanyName();  // "去公司名重复的"
  void OpenSourcePage();                     // "打开来源网页"
  void LoadLastRun();                        // "载入上次的结果"
  void LoadStoredContacts();                 // "从数据库载入…"
  void LoadTestAddress();                    // "测试"
  void RemoveDuplicateRows();                // "去重复"
  void FilterRows();                         // "过滤"
  void PublishToForum();                     // "发布到论坛"
  void ExportCsv();                          // "csv"
  void ExportSpreadsheet();                  // "excel"
  void ExportDocument();                     // "Word"
  void ClearList();                          // "清空"

 private:
  QWidget* BuildPanel();
  void BuildView();
  void BuildMenu();
  // The selected row, if any.
  std::optional<std::size_t> SelectedRow() const;
  // Presets the save dialog, asks for the path and writes the rows with `write`,
  // which may leave a note for the finished message; the finished message or the
  // failure is shown under `title`.
  using ExportWriter =
      std::function<FileResult(const std::filesystem::path& path, std::string& note)>;
  void Export(const char* exportName, std::string_view title, std::string_view suggestedName,
              const ExportWriter& write, SaveDialogOption* option = nullptr);

  ContactList& list_;
  FileDialogs* dialogs_;
  MessageService& messages_;
  ContactJournal* journal_ = nullptr;
  ContactListModel* model_ = nullptr;
  // The controls and the objectName each carries; the operations panel is
  // "suiPanel3", the buttons are named where they are built.
  QTableView* view_ = nullptr;            // "LVUsers"
  QMenu* rowMenu_ = nullptr;              // "PopupMenu2", its items "N2".."N9"
  QPushButton* publishButton_ = nullptr;  // "suiButton12"
  QLineEdit* testAddress_ = nullptr;      // "urlLink"
  QLineEdit* filterWord1_ = nullptr;      // "suiEdit1"
  QLineEdit* filterWord2_ = nullptr;      // "suiEdit2"
  QRadioButton* keepMatching_ = nullptr;  // "suiRadioButton2" "保留"
};

}  // namespace sarvex
