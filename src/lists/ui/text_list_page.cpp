/*
 * Lays out the text list page: a filter panel of edits, radio buttons and table-built tool buttons
 * above a LineMemo. Each tool goes through RunTool, which copies the memo's lines into a local
 * vector, points toolLines_ at it and makes the memo read-only until the tool ends. While
 * toolLines_ is set, AppendLine adds to that vector, so lines harvested meanwhile follow the
 * tool's result and are put back with it.
 */
#include "lists/ui/text_list_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/line_file.h"
#include "common/ui/file_dialogs.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "lists/line_list_tools.h"

namespace sarvex {

TextListPage::TextListPage(FileDialogs& dialogs, MessageService& messages, QWidget* parent)
    : QWidget(parent), dialogs_(&dialogs), messages_(messages) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(BuildPanel());
  memo_ = new LineMemo(this);
  memo_->setObjectName("suiMemo1");
  column->addWidget(memo_, 1);
}

QWidget* TextListPage::BuildPanel() {
  auto* panel = new QGroupBox(QString::fromUtf8("过滤"), this);
  panel->setObjectName("suiPanel2");
  auto* rows = new QVBoxLayout(panel);
  auto* filterRow = new QHBoxLayout;
  auto* toolRow = new QHBoxLayout;
  rows->addLayout(filterRow);
  rows->addLayout(toolRow);

  filterWord1_ = new QLineEdit(panel);
  filterWord1_->setObjectName("LabeledEdit1");
  filterWord2_ = new QLineEdit(panel);
  filterWord2_->setObjectName("F2");
  auto* remove = new QRadioButton(QString::fromUtf8("去除"), panel);
  remove->setObjectName("out");
  // The remove button starts checked, so FilterList passes keepMatching as false until the user
  // picks the other button. Only keepMatching_ is kept as a member.
  remove->setChecked(true);
  keepMatching_ = new QRadioButton(QString::fromUtf8("保留"), panel);
  keepMatching_->setObjectName("in");
  auto* group = new QButtonGroup(panel);
  group->addButton(remove);
  group->addButton(keepMatching_);
  QPushButton* filter = MakeButton(panel, "BitBtn1", "开始过滤");
  filterRow->addWidget(filterWord1_);
  filterRow->addWidget(filterWord2_);
  filterRow->addWidget(remove);
  filterRow->addWidget(keepMatching_);
  filterRow->addWidget(filter);
  connect(filter, &QPushButton::clicked, this, &TextListPage::FilterList);

  // Each row gives a button's objectName, its caption and the member it calls. The loop below
  // builds and connects them in this order.
  const struct {
    const char* name;
    const char* caption;
    void (TextListPage::*handler)();
  } tools[] = {
      {"Button2", "去重复的", &TextListPage::RemoveRepeatedLines},
      {"Button3", "排序", &TextListPage::SortList},
      {"Button6", "小写", &TextListPage::LowerCaseList},
      {"Button5", "分类", &TextListPage::SortListByEnding},
      {"Button4", "去数字结尾", &TextListPage::DropLinesStartingWithZero},
      {"suiButton4", "去0开头的", &TextListPage::DropLinesStartingWithZero},
      {"BitBtn6", "打开", &TextListPage::OpenFile},
      {"BitBtn8", "保存", &TextListPage::SaveFile},
      {"BitBtn7", "清空", &TextListPage::ClearList},
  };
  for (const auto& tool : tools) {
    QPushButton* button = MakeButton(panel, tool.name, tool.caption);
    toolRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, tool.handler);
  }
  toolRow->addStretch(1);
  return panel;
}

void TextListPage::AppendLine(std::string line) {
  // While a tool runs, toolLines_ points at its working vector, so the line joins that list rather
  // than the read-only memo.
  if (toolLines_) {
    toolLines_->push_back(std::move(line));
    return;
  }
  memo_->AppendLine(line);
}

std::vector<std::string> TextListPage::Lines() { return memo_->Lines(); }

void TextListPage::SetLines(const std::vector<std::string>& lines) { memo_->SetLines(lines); }

template <class Tool>
void TextListPage::RunTool(const char* name, Tool tool) {
  // A tool started while another one's list is set returns at once.
  if (toolLines_) return;
  Guarded(name, [&] {
    std::vector<std::string> lines = Lines();
    toolLines_ = &lines;
    memo_->setReadOnly(true);
    // The destructor clears toolLines_ and makes the memo writable again even when the tool
    // throws; in that case SetLines is skipped and the memo keeps its lines. On a normal return it
    // runs after SetLines, so lines arriving during SetLines still go to the vector.
    struct Restore {
      TextListPage* page;
      ~Restore() {
        page->toolLines_ = nullptr;
        page->memo_->setReadOnly(false);
      }
    } restore{this};
    tool(lines);
    SetLines(lines);
  });
}

void TextListPage::FilterList() {
  // The filter words are converted to GBK before RunTool, so the lambda compares them with the GBK
  // lines.
  const std::string w1 = ToGbk(filterWord1_->text());
  const std::string w2 = ToGbk(filterWord2_->text());
  const bool keepMatching = keepMatching_->isChecked();
  RunTool("FilterList",
          [&](std::vector<std::string>& lines) { FilterLines(lines, w1, w2, keepMatching); });
}

void TextListPage::RemoveRepeatedLines() { RunTool("RemoveRepeatedLines", SortUniqueLines); }
void TextListPage::SortList() { RunTool("SortList", SortLines); }
void TextListPage::LowerCaseList() { RunTool("LowerCaseList", LowerCaseLines); }
void TextListPage::SortListByEnding() { RunTool("SortListByEnding", SortByEnding); }
void TextListPage::DropLinesStartingWithZero() {
  RunTool("DropLinesStartingWithZero", RemoveLinesStartingWithZero);
}
void TextListPage::ClearList() {
  RunTool("ClearList", [](std::vector<std::string>& lines) { lines.clear(); });
}

void TextListPage::OpenFile() {
  // Opening and saving also wait while a tool runs. Otherwise SetLines would replace the list
  // under the tool's working copy.
  if (toolLines_) return;
  Guarded("OpenFile", [&] {
    const std::optional<std::filesystem::path> file = dialogs_->Open();
    if (!file) return;
    std::vector<std::string> lines;
    // On a read failure the memo keeps its lines. The error text, converted to GBK, follows the
    // warning caption.
    if (const FileResult read = ReadLineFile(*file, lines); !read) {
      messages_.Warn(Gbk("无法打开文件: ") + Utf8ToGbk(read.error));
      return;
    }
    SetLines(lines);
  });
}

void TextListPage::SaveFile() {
  if (toolLines_) return;
  Guarded("SaveFile", [&] {
    const std::optional<std::filesystem::path> file = dialogs_->Save();
    if (!file) return;
    // Lines() includes pending lines, so the file holds everything appended so far.
    if (const FileResult written = WriteLineFile(*file, Lines()); !written) {
      messages_.Warn(Gbk("无法保存文件: ") + Utf8ToGbk(written.error));
    }
  });
}

}  // namespace sarvex
