/*
 * Builds the harvesting group's controls in a five-row grid and turns their state into
 * HarvestOptions on demand. Nothing is cached: each call to Options reads the widgets. Clicking
 * any of the line-yielding switches or the contact switch ticks both page-file boxes when neither
 * is ticked, then asks showResultPage for the matching result page. Only the "原规则" switch is read
 * from and written to settings_. Ticking "直接存在文件" offers to delete an existing data file.
 */
#include "harvest/ui/harvest_settings_section.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "harvest/contact_rules_setting.h"
#include "keywords/harvest_file_backup.h"

namespace sarvex {
namespace {

constexpr int kMemoPage = 0;
constexpr int kContactPage = 1;
constexpr const char* kDefaultSeparator = "@";

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

}  // namespace

HarvestSettingsSection::HarvestSettingsSection(MessageService& messages, SettingsStore& settings,
                                               std::filesystem::path dataFile, QWidget* parent)
    : QGroupBox(QString::fromUtf8("提取"), parent),
      messages_(messages),
      settings_(settings),
      dataFile_(std::move(dataFile)) {
  setObjectName("harvestSection");
  // The exclusion words, the delimiters and the digit counts start from a default-constructed
  // HarvestOptions; the include and link-text boxes start empty.
  const HarvestOptions defaults;
  links_ = Check("cbUrl", "同时提取链接");
  include1_ = Edit("EKey", "");
  include2_ = Edit("EKey2", "");
  exclude1_ = Edit("ENoKey", defaults.exclude1.c_str());
  exclude2_ = Edit("ENoKey2", defaults.exclude2.c_str());
  linkText_ = Edit("suiEdit3", "");
  delimited_ = Check("cbStr", "同时提取中间字串");
  begin_ = Edit("eBegin", defaults.begin.c_str());
  end_ = Edit("eEnd", defaults.end.c_str());
  doubleByte_ = Check("cbHan", "同时提取汉字");
  singleByte_ = Check("cbHanFei", "同时提取非汉字");
  mail_ = Check("cbEMail", "同时提取电子邮件");
  separator_ = Edit("seCh", kDefaultSeparator);
  // One character at most; Options takes only the first byte after conversion.
  separator_->setMaxLength(1);
  digits_ = Check("cbNum", "同时提取数字");
  // QSpinBox clamps setValue to the range just set, so a default outside 0..20 or 0..100 would be
  // shown clamped.
  minDigits_ = Spin(this, "CSpinEdit1", 0, 20, defaults.minDigits);
  maxDigits_ = Spin(this, "CSpinEdit2", 0, 100, defaults.maxDigits);
  contacts_ = Check("cbAll", "提取联系方式(电话、手机、邮件、公司名称、QQ、MSN、传真、联系人等)");
  // Starts ticked only when the stored rules are Original; the stored choice outlives the run,
  // unlike every other control here.
  originalRules_ =
      Check("cbOriginalRules", "原规则", ReadContactRules(settings_) == ContactRules::Original);
  originalRules_->setToolTip(
      QString::fromUtf8("不勾选为增强识别：按今天网页的标注读取完整的地址、电话、邮箱和公司名称"));
  saveSource_ = Check("cbSource", "源码");
  saveContent_ = Check("cbContent", "内容");
  saveToFile_ = Check("suiCheckSave", "直接存在文件");

  auto* grid = new QGridLayout(this);
  int row = 0;
  grid->addWidget(links_, row, 0);
  grid->addWidget(MakeLabel(this, "含有的字串"), row, 1);
  grid->addWidget(include1_, row, 2);
  grid->addWidget(include2_, row, 3);
  grid->addWidget(MakeLabel(this, "不含有的字串"), row, 4);
  grid->addWidget(exclude1_, row, 5);
  grid->addWidget(exclude2_, row, 6);
  grid->addWidget(MakeLabel(this, "文字"), row, 7);
  grid->addWidget(linkText_, row, 8);
  ++row;
  grid->addWidget(delimited_, row, 0);
  grid->addWidget(MakeLabel(this, "开始:"), row, 1);
  grid->addWidget(begin_, row, 2);
  grid->addWidget(MakeLabel(this, "结束:"), row, 3);
  grid->addWidget(end_, row, 4);
  grid->addWidget(doubleByte_, row, 5, 1, 2);
  grid->addWidget(singleByte_, row, 7, 1, 2);
  ++row;
  grid->addWidget(mail_, row, 0);
  grid->addWidget(separator_, row, 1);
  grid->addWidget(digits_, row, 2);
  grid->addWidget(MakeLabel(this, "数字长度"), row, 3);
  grid->addWidget(minDigits_, row, 4);
  grid->addWidget(maxDigits_, row, 5);
  ++row;
  grid->addWidget(contacts_, row, 0, 1, 7);
  grid->addWidget(originalRules_, row, 7, 1, 2);
  ++row;
  grid->addWidget(saveSource_, row, 0);
  grid->addWidget(saveContent_, row, 1);
  grid->addWidget(saveToFile_, row, 2, 1, 2);

  // All six switches share one handler, which shows page 0 whether the click ticked or unticked
  // the box.
  for (QCheckBox* box : {links_, delimited_, doubleByte_, singleByte_, mail_, digits_}) {
    connect(box, &QCheckBox::clicked, this, &HarvestSettingsSection::OnLineOptionClicked);
  }
  connect(contacts_, &QCheckBox::clicked, this, &HarvestSettingsSection::OnContactsOptionClicked);
  connect(separator_, &QLineEdit::editingFinished, this,
          &HarvestSettingsSection::RestoreSeparatorIfEmpty);
  connect(saveToFile_, &QCheckBox::clicked, this, &HarvestSettingsSection::OnSaveToFileClicked);
  connect(originalRules_, &QCheckBox::clicked, this, &HarvestSettingsSection::KeepContactRules);
}

QCheckBox* HarvestSettingsSection::Check(const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), this);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QLineEdit* HarvestSettingsSection::Edit(const char* name, const char* text) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), this);
  edit->setObjectName(name);
  return edit;
}

HarvestOptions HarvestSettingsSection::Options() const {
  HarvestOptions o;
  o.links = links_->isChecked();
  o.include1 = ToGbk(include1_->text());
  o.include2 = ToGbk(include2_->text());
  o.exclude1 = ToGbk(exclude1_->text());
  o.exclude2 = ToGbk(exclude2_->text());
  o.linkText = ToGbk(linkText_->text());
  o.delimited = delimited_->isChecked();
  o.begin = ToGbk(begin_->text());
  o.end = ToGbk(end_->text());
  o.doubleByte = doubleByte_->isChecked();
  o.singleByte = singleByte_->isChecked();
  o.mail = mail_->isChecked();
  // Left empty and not yet left: the separator stays "@".
  const std::string separator = ToGbk(separator_->text());
  // Covers the moment the user has cleared the box but not yet left it, before
  // RestoreSeparatorIfEmpty refills it. Example: "#" gives '#', "" gives '@'.
  o.separator = separator.empty() ? '@' : separator.front();
  o.digits = digits_->isChecked();
  o.minDigits = minDigits_->value();
  o.maxDigits = maxDigits_->value();
  o.contacts = contacts_->isChecked();
  // An unticked "原规则" means the labelled rules.
  o.contactRules = originalRules_->isChecked() ? ContactRules::Original : ContactRules::Labelled;
  o.saveSource = saveSource_->isChecked();
  o.saveContent = saveContent_->isChecked();
  return o;
}

bool HarvestSettingsSection::SaveToFile() const { return saveToFile_->isChecked(); }

void HarvestSettingsSection::TickContacts() {
  // An already ticked box returns at once, so no page is shown then. setChecked raises no clicked
  // signal, so the handler is called directly.
  if (contacts_->isChecked()) return;
  contacts_->setChecked(true);
  OnContactsOptionClicked();
}

void HarvestSettingsSection::TickPageFilesAndShow(int page) {
  // When either box is already ticked, the user's choice is left alone; e.g. only "源码" ticked
  // stays so.
  if (!saveSource_->isChecked() && !saveContent_->isChecked()) {
    saveSource_->setChecked(true);
    saveContent_->setChecked(true);
  }
  // showResultPage may be left unset; then only the boxes change.
  if (showResultPage) showResultPage(page);
}

void HarvestSettingsSection::OnLineOptionClicked() {
  Guarded("OnLineOptionClicked", [&] { TickPageFilesAndShow(kMemoPage); });
}

void HarvestSettingsSection::OnContactsOptionClicked() {
  Guarded("OnContactsOptionClicked", [&] { TickPageFilesAndShow(kContactPage); });
}

// "原规则": the choice is kept for the next start.
void HarvestSettingsSection::KeepContactRules() {
  // Builds the full options only to read contactRules, which comes from the box just clicked.
  Guarded("KeepContactRules", [&] { WriteContactRules(settings_, Options().contactRules); });
}

void HarvestSettingsSection::RestoreSeparatorIfEmpty() {
  Guarded("RestoreSeparatorIfEmpty", [&] {
    if (separator_->text().isEmpty()) separator_->setText(QString::fromUtf8(kDefaultSeparator));
  });
}

void HarvestSettingsSection::OnSaveToFileClicked() {
  Guarded("OnSaveToFileClicked", [&] {
    // Unticking does nothing; only ticking may empty the file.
    if (!saveToFile_->isChecked()) return;
    std::error_code error;
    // A failing existence check counts as absent, so no question is asked.
    if (!std::filesystem::exists(dataFile_, error)) return;
    const HarvestFileQuestion question = AskToEmptyHarvestFile(dataFile_);
    if (!messages_.Ask(question.title, question.text)) return;
    // remove returns false without an error when the file vanished after the question; that case
    // stays silent.
    if (!std::filesystem::remove(dataFile_, error) && error) {
      messages_.Warn(Gbk("无法删除文件 ") + Utf8ToGbk(dataFile_.string()) + ": " +
                     Utf8ToGbk(error.message()));
    }
  });
}

}  // namespace sarvex
