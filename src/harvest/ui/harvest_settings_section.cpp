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
  const HarvestOptions defaults;
  cbUrl_ = Check("cbUrl", "同时提取链接");
  eKey_ = Edit("EKey", "");
  eKey2_ = Edit("EKey2", "");
  eNoKey_ = Edit("ENoKey", defaults.exclude1.c_str());
  eNoKey2_ = Edit("ENoKey2", defaults.exclude2.c_str());
  suiEdit3_ = Edit("suiEdit3", "");
  cbStr_ = Check("cbStr", "同时提取中间字串");
  eBegin_ = Edit("eBegin", defaults.begin.c_str());
  eEnd_ = Edit("eEnd", defaults.end.c_str());
  cbHan_ = Check("cbHan", "同时提取汉字");
  cbHanFei_ = Check("cbHanFei", "同时提取非汉字");
  cbEMail_ = Check("cbEMail", "同时提取电子邮件");
  seCh_ = Edit("seCh", kDefaultSeparator);
  seCh_->setMaxLength(1);
  cbNum_ = Check("cbNum", "同时提取数字");
  spin1_ = Spin(this, "CSpinEdit1", 0, 20, defaults.minDigits);
  spin2_ = Spin(this, "CSpinEdit2", 0, 100, defaults.maxDigits);
  cbAll_ = Check("cbAll", "提取联系方式(电话、手机、邮件、公司名称、QQ、MSN、传真、联系人等)");
  originalRules_ =
      Check("cbOriginalRules", "原规则", ReadContactRules(settings_) == ContactRules::Original);
  originalRules_->setToolTip(
      QString::fromUtf8("不勾选为增强识别：按今天网页的标注读取完整的地址、电话、邮箱和公司名称"));
  cbSource_ = Check("cbSource", "源码");
  cbContent_ = Check("cbContent", "内容");
  suiCheckSave_ = Check("suiCheckSave", "直接存在文件");

  auto* grid = new QGridLayout(this);
  int row = 0;
  grid->addWidget(cbUrl_, row, 0);
  grid->addWidget(MakeLabel(this, "含有的字串"), row, 1);
  grid->addWidget(eKey_, row, 2);
  grid->addWidget(eKey2_, row, 3);
  grid->addWidget(MakeLabel(this, "不含有的字串"), row, 4);
  grid->addWidget(eNoKey_, row, 5);
  grid->addWidget(eNoKey2_, row, 6);
  grid->addWidget(MakeLabel(this, "文字"), row, 7);
  grid->addWidget(suiEdit3_, row, 8);
  ++row;
  grid->addWidget(cbStr_, row, 0);
  grid->addWidget(MakeLabel(this, "开始:"), row, 1);
  grid->addWidget(eBegin_, row, 2);
  grid->addWidget(MakeLabel(this, "结束:"), row, 3);
  grid->addWidget(eEnd_, row, 4);
  grid->addWidget(cbHan_, row, 5, 1, 2);
  grid->addWidget(cbHanFei_, row, 7, 1, 2);
  ++row;
  grid->addWidget(cbEMail_, row, 0);
  grid->addWidget(seCh_, row, 1);
  grid->addWidget(cbNum_, row, 2);
  grid->addWidget(MakeLabel(this, "数字长度"), row, 3);
  grid->addWidget(spin1_, row, 4);
  grid->addWidget(spin2_, row, 5);
  ++row;
  grid->addWidget(cbAll_, row, 0, 1, 7);
  grid->addWidget(originalRules_, row, 7, 1, 2);
  ++row;
  grid->addWidget(cbSource_, row, 0);
  grid->addWidget(cbContent_, row, 1);
  grid->addWidget(suiCheckSave_, row, 2, 1, 2);

  for (QCheckBox* box : {cbUrl_, cbStr_, cbHan_, cbHanFei_, cbEMail_, cbNum_}) {
    connect(box, &QCheckBox::clicked, this, &HarvestSettingsSection::cbUrlClick);
  }
  connect(cbAll_, &QCheckBox::clicked, this, &HarvestSettingsSection::cbAllClick);
  connect(seCh_, &QLineEdit::editingFinished, this, &HarvestSettingsSection::seChExit);
  connect(suiCheckSave_, &QCheckBox::clicked, this, &HarvestSettingsSection::suiCheckSaveClick);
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
  o.links = cbUrl_->isChecked();
  o.include1 = ToGbk(eKey_->text());
  o.include2 = ToGbk(eKey2_->text());
  o.exclude1 = ToGbk(eNoKey_->text());
  o.exclude2 = ToGbk(eNoKey2_->text());
  o.linkText = ToGbk(suiEdit3_->text());
  o.delimited = cbStr_->isChecked();
  o.begin = ToGbk(eBegin_->text());
  o.end = ToGbk(eEnd_->text());
  o.doubleByte = cbHan_->isChecked();
  o.singleByte = cbHanFei_->isChecked();
  o.mail = cbEMail_->isChecked();
  // Left empty and not yet left: the separator stays "@".
  const std::string separator = ToGbk(seCh_->text());
  o.separator = separator.empty() ? '@' : separator.front();
  o.digits = cbNum_->isChecked();
  o.minDigits = spin1_->value();
  o.maxDigits = spin2_->value();
  o.contacts = cbAll_->isChecked();
  o.contactRules = originalRules_->isChecked() ? ContactRules::Original : ContactRules::Labelled;
  o.saveSource = cbSource_->isChecked();
  o.saveContent = cbContent_->isChecked();
  return o;
}

bool HarvestSettingsSection::SaveToFile() const { return suiCheckSave_->isChecked(); }

void HarvestSettingsSection::TickContacts() {
  if (cbAll_->isChecked()) return;
  cbAll_->setChecked(true);
  cbAllClick();
}

void HarvestSettingsSection::TickPageFilesAndShow(int page) {
  if (!cbSource_->isChecked() && !cbContent_->isChecked()) {
    cbSource_->setChecked(true);
    cbContent_->setChecked(true);
  }
  if (showResultPage) showResultPage(page);
}

void HarvestSettingsSection::cbUrlClick() {
  Guarded("cbUrlClick", [&] { TickPageFilesAndShow(kMemoPage); });
}

void HarvestSettingsSection::cbAllClick() {
  Guarded("cbAllClick", [&] { TickPageFilesAndShow(kContactPage); });
}

void HarvestSettingsSection::KeepContactRules() {
  Guarded("KeepContactRules", [&] { WriteContactRules(settings_, Options().contactRules); });
}

void HarvestSettingsSection::seChExit() {
  Guarded("seChExit", [&] {
    if (seCh_->text().isEmpty()) seCh_->setText(QString::fromUtf8(kDefaultSeparator));
  });
}

void HarvestSettingsSection::suiCheckSaveClick() {
  Guarded("suiCheckSaveClick", [&] {
    if (!suiCheckSave_->isChecked()) return;
    std::error_code error;
    if (!std::filesystem::exists(dataFile_, error)) return;
    const HarvestFileQuestion question = AskToEmptyHarvestFile(dataFile_);
    if (!messages_.Ask(question.title, question.text)) return;
    if (!std::filesystem::remove(dataFile_, error) && error) {
      messages_.Warn(Gbk("无法删除文件 ") + Utf8ToGbk(dataFile_.string()) + ": " +
                     Utf8ToGbk(error.message()));
    }
  });
}

}  // namespace sarvex
