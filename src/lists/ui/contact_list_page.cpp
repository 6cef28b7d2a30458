/*
 * Builds the contact list page: a panel of inputs and buttons above a read-only, single-selection
 * table view backed by ContactListModel, plus a right-click menu of row commands. Every button and
 * menu handler runs inside Guarded. Each one forwards to a ContactList operation, to the journal,
 * or to a callback the owner may set (onTestAddress, onPublishToForum, onOpenSource,
 * onReadStoredContacts), and reports through the message service. The three exports share Export,
 * which asks the file dialogs for a path and calls a writer. Export then shows the finished text
 * with the writer's note, or the failure.
 */
#include "lists/ui/contact_list_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/ui/file_dialogs.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"
#include "lists/ui/contact_list_model.h"
#include "lists/ui/stored_crawl_dialog.h"

namespace sarvex {
namespace {

// These are the starting pixel widths, in column order. TableLayout reads the header's current
// sizes, so a user's resizing reaches the exports.
constexpr std::array<int, ContactList::kColumnCount> kColumnWidths = {80,  50, 80, 80, 70,
                                                                      100, 70, 80, 80, 50};

// Going through u8string makes the bytes read as UTF-8, whatever the local code page is.
std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

// The GBK message shown after an export: the finished line, the note on its own line when there is
// one, then the fixed text.
std::string ExportFinishedText(std::string_view note) {
  std::string text = Gbk("转换结束!\n");
  if (!note.empty()) text += std::string(note) + "\n";
  return text + Gbk("导出的客户资料可以导入 Sarvex 客户管理, 集中管理联系人、电话和往来记录.\n"
                    "客户管理软件可以从下面的网址下载:\n"
                    "https://sarvex.app/crm");
}

// Returns empty when no cell was cut, so ExportFinishedText adds no note line; otherwise it gives
// the count and the limit.
std::string XlsxCutCellsNote(std::size_t cutCells) {
  if (cutCells == 0) return {};
  const std::string limit = std::to_string(kXlsxCellCharacterLimit);
  return Gbk("有 ") + std::to_string(cutCells) + Gbk(" 个单元格超过 ") + limit +
         Gbk(" 个字符, 已截断为 ") + limit + Gbk(" 个字符.");
}

// The panel sits on top and the view takes all extra height (stretch 1). BuildMenu attaches to
// view_, so it must run after BuildView.
ContactListPage::ContactListPage(ContactList& list, FileDialogs& dialogs, MessageService& messages,
                                 QWidget* parent)
    : QWidget(parent), list_(list), dialogs_(&dialogs), messages_(messages) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(BuildPanel());
  BuildView();
  column->addWidget(view_, 1);
  BuildMenu();
}

QWidget* ContactListPage::BuildPanel() {
  auto* panel = new QGroupBox(QString::fromUtf8("操作"), this);
  panel->setObjectName("suiPanel3");
  auto* grid = new QGridLayout(panel);

  auto* label = new QLabel(QString::fromUtf8("网址:"), panel);
  label->setObjectName("Label9");
  testAddress_ = new QLineEdit(FromGbk(kDefaultTestAddress), panel);
  testAddress_->setObjectName("urlLink");
  QPushButton* test = MakeButton(panel, "suiButton7", "测试");
  grid->addWidget(label, 0, 0);
  // Row 0 holds the label, the address field spanning six columns, and the test button.
  grid->addWidget(testAddress_, 0, 1, 1, 6);
  grid->addWidget(test, 0, 7);

  filterWord1_ = new QLineEdit(panel);
  filterWord1_->setObjectName("suiEdit1");
  filterWord2_ = new QLineEdit(panel);
  filterWord2_->setObjectName("suiEdit2");
  auto* remove = new QRadioButton(QString::fromUtf8("去除"), panel);
  remove->setObjectName("suiRadioButton1");
  // Remove is the starting mode. Only keepMatching_ is kept as a member, because its state alone
  // decides the filter direction.
  remove->setChecked(true);
  keepMatching_ = new QRadioButton(QString::fromUtf8("保留"), panel);
  keepMatching_->setObjectName("suiRadioButton2");
  auto* group = new QButtonGroup(panel);
  group->addButton(remove);
  group->addButton(keepMatching_);
  QPushButton* filter = MakeButton(panel, "suiButton11", "过滤");
  grid->addWidget(filterWord1_, 1, 0, 1, 2);
  grid->addWidget(filterWord2_, 1, 2);
  grid->addWidget(remove, 1, 3);
  grid->addWidget(keepMatching_, 1, 4);
  grid->addWidget(filter, 1, 5);

  QPushButton* clear = MakeButton(panel, "suiButton15", "清空");
  QPushButton* unique = MakeButton(panel, "suiButton10", "去重复");
  QPushButton* csv = MakeButton(panel, "suiButton14", "csv");
  QPushButton* excel = MakeButton(panel, "suiButton8", "excel");
  QPushButton* word = MakeButton(panel, "suiButton9", "Word");
  QPushButton* forum = publishButton_ = MakeButton(panel, "suiButton12", "发布到论坛");
  int col = 0;
  // Row 2 holds the six command buttons, left to right in this order.
  for (QPushButton* button : {clear, unique, csv, excel, word, forum}) {
    grid->addWidget(button, 2, col++);
  }

  connect(test, &QPushButton::clicked, this, &ContactListPage::LoadTestAddress);
  connect(filter, &QPushButton::clicked, this, &ContactListPage::FilterRows);
  connect(clear, &QPushButton::clicked, this, &ContactListPage::ClearList);
  connect(unique, &QPushButton::clicked, this, &ContactListPage::RemoveDuplicateRows);
  connect(csv, &QPushButton::clicked, this, &ContactListPage::ExportCsv);
  connect(excel, &QPushButton::clicked, this, &ContactListPage::ExportSpreadsheet);
  connect(word, &QPushButton::clicked, this, &ContactListPage::ExportDocument);
  connect(forum, &QPushButton::clicked, this, &ContactListPage::PublishToForum);
  return panel;
}

void ContactListPage::BuildView() {
  model_ = new ContactListModel(list_, this);
  view_ = new QTableView(this);
  view_->setObjectName("LVUsers");
  view_->setModel(model_);
  // The view never edits, selects whole rows one at a time, and does not sort by itself. Header
  // clicks go to SortByClickedColumn, which sorts the list, and the model then reports the
  // reordering.
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSortingEnabled(false);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  // Rows are four pixels taller than the font.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
  // The selected row stays marked while the list has no focus.
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  view_->setPalette(palette);
  QHeaderView* header = view_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  for (int c = 0; c < ContactList::kColumnCount; ++c) {
    header->resizeSection(c, kColumnWidths[static_cast<std::size_t>(c)]);
  }
  connect(header, &QHeaderView::sectionClicked, this, &ContactListPage::SortByClickedColumn);
  // Double-clicking deletes the selected row, the same as the menu's delete command.
  connect(view_, &QTableView::doubleClicked, this, &ContactListPage::DeleteSelectedRows);
}

void ContactListPage::BuildMenu() {
  rowMenu_ = new QMenu(this);
  rowMenu_->setObjectName("PopupMenu2");
  // Each entry gives an action its object name, its caption and the handler its triggered signal
  // calls.
  const struct {
    const char* name;
    const char* caption;
    void (ContactListPage::*handler)();
  } items[] = {
      {"N2", "删除", &ContactListPage::DeleteSelectedRows},
      {"N3", "删除公司名称为空的", &ContactListPage::RemoveRowsWithoutCompanyName},
      {"N4", "删除公司名称只有两个字的", &ContactListPage::RemoveRowsWithTwoByteCompanyName},
      {"N5", "删除公司电话为空的", &ContactListPage::RemoveRowsWithoutPhone},
      {"N6", "去公司名重复的", &ContactListPage::RemoveRowsWithRepeatedCompanyName},
      {"N7", "打开来源网页", &ContactListPage::OpenSourcePage},
      {"N8", "载入上次的结果", &ContactListPage::LoadLastRun},
      {"N9", "从数据库载入…", &ContactListPage::LoadStoredContacts},
  };
  for (const auto& item : items) {
    QAction* action = rowMenu_->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this, item.handler);
  }
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { rowMenu_->popup(view_->viewport()->mapToGlobal(at)); });
}

// Captions are taken from the model and converted to GBK, and widths from the header as it is now.
ContactTableLayout ContactListPage::TableLayout() const {
  ContactTableLayout layout;
  const QHeaderView* header = view_->horizontalHeader();
  for (int c = 0; c < model_->columnCount(); ++c) {
    layout.captions.push_back(ToGbk(model_->headerData(c, Qt::Horizontal).toString()));
    layout.widths.push_back(header->sectionSize(c));
  }
  layout.fontName = view_->font().family().toStdString();
  const int points = view_->font().pointSize();
  // pointSize is -1 for a font sized in pixels, so 9 is used instead.
  layout.fontSize = points > 0 ? points : 9;
  return layout;
}

void ContactListPage::SortByClickedColumn(int column) {
  // The list does the sorting; the model reports it as a reordering, so the selection follows its
  // row.
  Guarded("SortByClickedColumn", [&] { list_.SortByColumn(column); });
}

std::optional<std::size_t> ContactListPage::SelectedRow() const {
  const QModelIndexList selected = view_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  // Only the first selected row is used; under single selection there is at most one.
  return static_cast<std::size_t>(selected.front().row());
}

void ContactListPage::DeleteSelectedRows() {
  Guarded("DeleteSelectedRows", [&] {
    // Without a selection nothing happens.
    if (const std::optional<std::size_t> row = SelectedRow()) list_.RemoveRow(*row);
  });
}

void ContactListPage::OpenSourcePage() {
  Guarded("OpenSourcePage", [&] {
    const std::optional<std::size_t> row = SelectedRow();
    if (!row) return;
    const HarvestSource* source = list_.SourceOf(*row);
    // A row without a recorded source, or whose source has no address, gets a message instead of a
    // call.
    if (!source || source->address.empty()) {
      messages_.Inform(Gbk("这一行没有记下来源网页"));
      return;
    }
    // The page opens nothing itself: without onOpenSource set, the command does nothing.
    if (onOpenSource) onOpenSource(source->address);
  });
}

void ContactListPage::RemoveRowsWithoutCompanyName() {
  Guarded("RemoveRowsWithoutCompanyName", [&] { list_.RemoveEmptyCompanyNames(); });
}
void ContactListPage::RemoveRowsWithTwoByteCompanyName() {
  Guarded("RemoveRowsWithTwoByteCompanyName", [&] { list_.RemoveTwoByteCompanyNames(); });
}
void ContactListPage::RemoveRowsWithoutPhone() {
  Guarded("RemoveRowsWithoutPhone", [&] { list_.RemoveEmptyPhones(); });
}
void ContactListPage::RemoveRowsWithRepeatedCompanyName() {
  Guarded("RemoveRowsWithRepeatedCompanyName", [&] { list_.RemoveSameCompanyNames(); });
}
void ContactListPage::LoadLastRun() {
  Guarded("LoadLastRun", [&] {
    // Without a journal the command does nothing and shows no message.
    if (!journal_) return;
    const ContactJournal::Loaded loaded = journal_->LoadLastRun(list_);
    const std::string title = Gbk("载入上次的结果");
    // A failure message takes precedence; otherwise zero rows and some rows get different texts.
    // The failure text is UTF-8 and is converted to GBK for display.
    if (!loaded.failure.empty()) {
      messages_.Tell(MessageIcon::kWarning, title, Gbk("载入失败: ") + Utf8ToGbk(loaded.failure));
    } else if (loaded.rows == 0) {
      messages_.Tell(MessageIcon::kInformation, title, Gbk("没有上次的结果."));
    } else {
      messages_.Tell(MessageIcon::kInformation, title,
                     Gbk("已载入上次的结果 ") + std::to_string(loaded.rows) + Gbk(" 条."));
    }
  });
}

void ContactListPage::LoadStoredContacts() {
  Guarded("LoadStoredContacts", [&] {
    // Without a reader callback, the dialog is not shown.
    if (!onReadStoredContacts) return;
    const std::optional<StoredCrawlChoice> choice = StoredCrawlDialog::Ask(*dialogs_, this);
    if (!choice) return;
    const std::string title = Gbk("从数据库载入");
    std::vector<StoredContactRow> rows;
    // Reader exceptions are caught here and shown under this command's title; nothing has been
    // appended yet, so the list is unchanged.
    try {
      rows = onReadStoredContacts(choice->where, choice->crawlName);
    } catch (const std::exception& failure) {
      messages_.Tell(MessageIcon::kWarning, title, Gbk("载入失败: ") + Utf8ToGbk(failure.what()));
      return;
    }
    // Each record is moved into the list along with a pointer to its source. After this, rows is
    // used only for its size, which the moves leave as it was.
    for (StoredContactRow& row : rows) list_.Append(std::move(row.record), &row.source);
    if (rows.empty()) {
      messages_.Tell(MessageIcon::kInformation, title, Gbk("这次抓取没有存下联系方式."));
    } else {
      messages_.Tell(MessageIcon::kInformation, title,
                     Gbk("已载入 ") + std::to_string(rows.size()) + Gbk(" 条."));
    }
  });
}

void ContactListPage::RemoveDuplicateRows() {
  Guarded("RemoveDuplicateRows", [&] { list_.RemoveDuplicateRows(); });
}

void ContactListPage::FilterRows() {
  Guarded("FilterRows", [&] {
    // The typed words go to the list as GBK, and the list applies the filter rules to them.
    list_.FilterRows(ToGbk(filterWord1_->text()), ToGbk(filterWord2_->text()),
                     keepMatching_->isChecked());
  });
}

void ContactListPage::ClearList() {
  Guarded("ClearList", [&] { list_.Clear(); });
}

void ContactListPage::LoadTestAddress() {
  Guarded("LoadTestAddress", [&] {
    if (onTestAddress) onTestAddress(ToGbk(testAddress_->text()));
  });
}

void ContactListPage::PublishToForum() {
  Guarded("PublishToForum", [&] {
    if (onPublishToForum) onPublishToForum();
  });
}

// exportName labels the command for Guarded, and title heads both the success and the failure
// message.
void ContactListPage::Export(const char* exportName, std::string_view title,
                             std::string_view suggestedName, const ExportWriter& write,
                             SaveDialogOption* option) {
  Guarded(exportName, [&] {
    // The suggested name, in the folder of the last file the dialog saw.
    dialogs_->SetSaveFileName(dialogs_->SaveFileName().parent_path() / Utf8Path(suggestedName));
    // A cancelled dialog ends the export without a message. option, when given, is passed to the
    // dialog, and the writer reads its checked state afterwards.
    const std::optional<std::filesystem::path> path = dialogs_->Save(option);
    if (!path) return;
    std::string note;
    // The writer may set note; it is shown only when writing succeeded.
    const FileResult written = write(*path, note);
    if (written) {
      messages_.Tell(MessageIcon::kInformation, title, ExportFinishedText(note));
    } else {
      messages_.Tell(MessageIcon::kWarning, title, Gbk("导出失败: ") + Utf8ToGbk(written.error));
    }
  });
}

void ContactListPage::ExportCsv() {
  // Off each time: the file then has the columns other programs expect.
  SaveDialogOption withSources{"最后加上“" + std::string(kSourceColumnCaption) +
                               "”一列（每行的来源网页）"};
  Export(
      "ExportCsv", "ListView2csv", kCsvExportFileName,
      [&](const std::filesystem::path& path, std::string&) {
        // Taken with the rows, without events in between: one text per row.
        std::vector<std::string> sources;
        // Sources are collected only when the box was checked, otherwise the loop stops at once
        // and sources stays empty. Entry i matches row i, with an empty text for a row without a
        // source.
        for (std::size_t row = 0; withSources.checked && row < list_.Size(); ++row) {
          const HarvestSource* source = list_.SourceOf(row);
          sources.push_back(source ? DescribeSource(*source) : std::string());
        }
        // With the box unchecked the writer gets nullptr and writes no source column.
        return WriteContactsCsv(path, TableLayout().captions, list_.Rows(),
                                withSources.checked ? &sources : nullptr);
      },
      &withSources);
}

void ContactListPage::ExportSpreadsheet() {
  Export("ExportSpreadsheet", "ListView2Excel", kXlsxExportFileName,
         [this](const std::filesystem::path& path, std::string& note) {
           std::size_t cutCells = 0;
           // The writer counts the cells it cut to the limit. The note is built even if writing
           // failed, but Export shows it only on success.
           const FileResult written =
               WriteContactsXlsx(path, TableLayout(), list_.Rows(), cutCells);
           note = XlsxCutCellsNote(cutCells);
           return written;
         });
}

void ContactListPage::ExportDocument() {
  Export("ExportDocument", "ListView2Doc", kDocxExportFileName,
         [this](const std::filesystem::path& path, std::string&) {
           // The document export leaves the note empty, so its finished message has no note line.
           return WriteContactsDocx(path, TableLayout(), list_.Rows());
         });
}

}  // namespace sarvex
