#pragma once
// The contact list page "联系方式": the operations panel suiPanel3 "操作" (test
// address, clear, the three exports, de-duplicate, filter, forum) above the
// contact list LVUsers with its popup menu PopupMenu2.
//
// The test address and the forum button reach other regions through hooks.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/ui/file_dialogs.h"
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

// The test address urlLink holds at start.
inline constexpr std::string_view kDefaultTestAddress =
    "http://www.baidu.com/s?wd=%D3%D0%CF%DE%B9%AB%CB%BE+%B5%E7%BB%B0+"
    "%B5%E7%D7%D3%D3%CA%BC%FE+%CD%F8%D6%B7&cl=3";

// The message every export shows when it has written its file (GBK), with a
// `note` on what was changed on the way (GBK, may be empty) after its first line.
std::string ExportFinishedText(std::string_view note = {});

// The note of a spreadsheet export that cut `cutCells` over-long cells (GBK;
// empty when none was cut).
std::string XlsxCutCellsNote(std::size_t cutCells);

class ContactListPage : public QWidget {
  Q_OBJECT
 public:
  ContactListPage(ContactList& list, FileDialogs& dialogs, MessageService& messages,
                  QWidget* parent = nullptr);

  // OpenDialog1 and SaveDialog1, shared with the other result page.
  void SetFileDialogs(FileDialogs& dialogs) { dialogs_ = &dialogs; }

  // The journal "载入上次的结果" loads from (the list's own); none at start.
  void SetJournal(ContactJournal* journal) { journal_ = journal; }

  ContactList& List() const { return list_; }
  QTableView* View() const { return view_; }
  QPushButton* PublishButton() const { return publishButton_; }  // suiButton12

  // suiButton7 "测试": asked to load this address (GBK, as typed) for harvesting.
  std::function<void(const std::string& address)> onTestAddress;
  // suiButton12 "发布到论坛": asked to publish the list.
  std::function<void()> onPublishToForum;
  // "打开来源网页": asked to show the page a row came from (GBK address).
  std::function<void(const std::string& address)> onOpenSource;

  // The list's columns as shown (captions, current widths) and its font.
  ContactTableLayout TableLayout() const;

  void LVUsersColumnClick(int column);
  void LVUsersDblClick();
  void N2Click();  // "删除"
  void N3Click();  // "删除公司名称为空的"
  void N4Click();  // "删除公司名称只有两个字的"
  void N5Click();  // "删除公司电话为空的"
  void N6Click();  // "去公司名重复的"
  void N7Click();  // "打开来源网页"
  void N8Click();  // "载入上次的结果"
  void suiButton7Click();
  void suiButton10Click();  // "去重复"
  void suiButton11Click();  // "过滤"
  void suiButton12Click();
  void suiButton14Click();  // "csv"
  void suiButton8Click();   // "excel"
  void suiButton9Click();   // "Word"
  void suiButton15Click();  // "清空"

 private:
  QWidget* BuildPanel();
  void BuildView();
  void BuildMenu();
  // Deletes the selected row, if any.
  void DeleteSelectedRow(const char* handler);
  // The selected row, if any.
  std::optional<std::size_t> SelectedRow() const;
  // Presets the save dialog, asks for the path and writes the rows with `write`,
  // which may leave a note for the finished message; the finished message or the
  // failure is shown under `title`.
  using ExportWriter =
      std::function<FileResult(const std::filesystem::path& path, std::string& note)>;
  void Export(const char* handler, std::string_view title, std::string_view suggestedName,
              const ExportWriter& write, SaveDialogOption* option = nullptr);

  ContactList& list_;
  FileDialogs* dialogs_;
  MessageService& messages_;
  ContactJournal* journal_ = nullptr;
  ContactListModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* publishButton_ = nullptr;
  QMenu* menu_ = nullptr;
  QLineEdit* urlLink_ = nullptr;
  QLineEdit* word1_ = nullptr;    // suiEdit1
  QLineEdit* word2_ = nullptr;    // suiEdit2
  QRadioButton* keep_ = nullptr;  // suiRadioButton2 "保留"
};

}  // namespace sarvex
