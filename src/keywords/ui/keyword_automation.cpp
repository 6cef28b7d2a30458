#include "keywords/ui/keyword_automation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "common/app_paths.h"
#include "common/error_guard.h"
#include "common/line_file.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "keywords/harvest_file_backup.h"
#include "lists/line_list_tools.h"

namespace sarvex {
namespace {

constexpr int kDesignTimerMs = 2000;  // until seTime or the switch sets the interval
constexpr int kDefaultMinutes = 10;
constexpr int kSpinMaximum = 65535;

// Samples the lists start with.
constexpr const char* kSampleKeywords[] = {"深圳市华远电子有限公司", "pdca 工作安排"};
constexpr const char* kSampleFirstList[] = {"北京星辰科技有限公司", "上海恒通贸易有限公司"};
constexpr const char* kSampleSecondList[] = {"软件", "安利"};

std::vector<WordEntry> Entries(const QListWidget* list) {
  std::vector<WordEntry> entries;
  entries.reserve(static_cast<std::size_t>(list->count()));
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    entries.push_back({ToGbk(item->text()), item->checkState() == Qt::Checked});
  }
  return entries;
}

void SetEntries(QListWidget* list, const std::vector<WordEntry>& entries) {
  list->clear();
  for (const WordEntry& e : entries) {
    auto* item = new QListWidgetItem(FromGbk(e.text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
  }
}

void SetAllChecked(QListWidget* list, bool checked) {
  for (int i = 0; i < list->count(); ++i) {
    list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<WordEntry> SampleEntries(const auto& texts) {
  std::vector<WordEntry> entries;
  for (const char* text : texts) entries.push_back({ToGbk(QString::fromUtf8(text)), false});
  return entries;
}

QSpinBox* MakeSpin(const char* name, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(1, kSpinMaximum);
  spin->setValue(value);
  return spin;
}

}  // namespace

KeywordAutomation::KeywordAutomation(KeywordAutomationServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      list1File_(services_.dataFolder / kKeywordList1FileName),
      list2File_(services_.dataFolder / kKeywordList2FileName),
      ticker_({[this](const std::string& keyword) {
                 if (services_.setKeyword) services_.setKeyword(keyword);
                 // Setting the keyword lets events run: take the list as it is now.
                 tickLines_ = KeywordLines();
               },
               [this](int position) {
                 const QSignalBlocker quiet(spro_);
                 spro_->setValue(position);
               },
               [this] {
                 if (services_.runSearch) services_.runSearch();
               }}) {
  setObjectName("keywordSection");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(QString::fromUtf8("关键字"), this);
  column->addWidget(group);
  auto* layout = new QVBoxLayout(group);

  auto* controls = new QHBoxLayout;
  cbKeyWord_ = new QCheckBox(QString::fromUtf8("自动切换关键字"), group);
  cbKeyWord_->setObjectName("cbKeyWord");
  seTime_ = MakeSpin("seTime", kDefaultMinutes, group);
  auto* minutes = new QLabel(QString::fromUtf8("分"), group);
  minutes->setObjectName("Label12");
  spro_ = MakeSpin("spro", 1, group);
  controls->addWidget(cbKeyWord_);
  controls->addWidget(seTime_);
  controls->addWidget(minutes);
  controls->addSpacing(12);
  controls->addWidget(spro_);
  controls->addStretch(1);
  layout->addLayout(controls);

  suiPageControl4_ = new QTabWidget(group);
  suiPageControl4_->setObjectName("suiPageControl4");
  suiPageControl4_->addTab(BuildKeywordTab(), QString::fromUtf8("关键字"));
  suiPageControl4_->addTab(BuildChoiceTab(), QString::fromUtf8("选择"));
  suiTabSheet7_ = BuildListTextTab();
  suiPageControl4_->addTab(suiTabSheet7_, QString::fromUtf8("设置"));
  layout->addWidget(suiPageControl4_);

  tKeyWork_ = new QTimer(this);
  tKeyWork_->setObjectName("tKeyWork");
  tKeyWork_->setInterval(kDesignTimerMs);

  connect(cbKeyWord_, &QCheckBox::toggled, this, &KeywordAutomation::cbKeyWordClick);
  connect(seTime_, &QSpinBox::valueChanged, this, &KeywordAutomation::seTimeChange);
  connect(spro_, &QSpinBox::valueChanged, this, &KeywordAutomation::sproChange);
  connect(tKeyWork_, &QTimer::timeout, this, &KeywordAutomation::tKeyWorkTimer);
  connect(suiPageControl4_, &QTabWidget::currentChanged, this, [this](int index) {
    if (suiPageControl4_->widget(index) == suiTabSheet7_) suiTabSheet7Show();
  });
}

QWidget* KeywordAutomation::BuildKeywordTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet5");
  auto* layout = new QGridLayout(tab);
  mKeyWord_ = new QPlainTextEdit(tab);
  mKeyWord_->setObjectName("mKeyWord");
  std::vector<std::string> samples;
  for (const char* line : kSampleKeywords) samples.push_back(ToGbk(QString::fromUtf8(line)));
  mKeyWord_->setPlainText(MemoText(samples));
  layout->addWidget(mKeyWord_, 0, 0, 4, 1);

  sCk_ = new QLineEdit(QStringLiteral("pdca"), tab);
  sCk_->setObjectName("sCk");
  sfu_ = new QLineEdit(QStringLiteral(" "), tab);
  sfu_->setObjectName("sfu");
  auto* generate = new QPushButton(QString::fromUtf8("生成"), tab);
  generate->setObjectName("suiButton13");
  auto* clear = new QPushButton(QString::fromUtf8("清空"), tab);
  clear->setObjectName("suiButton16");
  layout->addWidget(sCk_, 0, 1);
  layout->addWidget(sfu_, 1, 1);
  layout->addWidget(generate, 2, 1);
  layout->addWidget(clear, 3, 1);
  connect(generate, &QPushButton::clicked, this, &KeywordAutomation::suiButton13Click);
  connect(clear, &QPushButton::clicked, this, &KeywordAutomation::suiButton16Click);
  return tab;
}

QWidget* KeywordAutomation::BuildChoiceTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet6");
  auto* layout = new QGridLayout(tab);
  cbK1_ = new QListWidget(tab);
  cbK1_->setObjectName("cbK1");
  SetEntries(cbK1_, SampleEntries(kSampleFirstList));
  cbK2_ = new QListWidget(tab);
  cbK2_->setObjectName("cbK2");
  SetEntries(cbK2_, SampleEntries(kSampleSecondList));
  cbS1_ = new QCheckBox(QString::fromUtf8("选择"), tab);
  cbS1_->setObjectName("cbS1");
  cbS1_->setChecked(true);
  cbS2_ = new QCheckBox(QString::fromUtf8("选择"), tab);
  cbS2_->setObjectName("cbS2");
  layout->addWidget(cbS1_, 0, 0);
  layout->addWidget(cbS2_, 0, 1);
  layout->addWidget(cbK1_, 1, 0);
  layout->addWidget(cbK2_, 1, 1);
  connect(cbS1_, &QCheckBox::toggled, this, &KeywordAutomation::cbS1Click);
  connect(cbS2_, &QCheckBox::toggled, this, &KeywordAutomation::cbS2Click);
  return tab;
}

QWidget* KeywordAutomation::BuildListTextTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet7");
  auto* layout = new QHBoxLayout(tab);
  mk1_ = new QPlainTextEdit(tab);
  mk1_->setObjectName("mk1");
  mk2_ = new QPlainTextEdit(tab);
  mk2_->setObjectName("mk2");
  layout->addWidget(mk1_);
  layout->addWidget(mk2_);
  connect(mk1_, &QPlainTextEdit::textChanged, this, &KeywordAutomation::mk1Change);
  connect(mk2_, &QPlainTextEdit::textChanged, this, &KeywordAutomation::mk2Change);
  return tab;
}

std::vector<WordEntry> KeywordAutomation::FirstList() const { return Entries(cbK1_); }
std::vector<WordEntry> KeywordAutomation::SecondList() const { return Entries(cbK2_); }
std::vector<std::string> KeywordAutomation::KeywordLines() const { return MemoLines(mKeyWord_); }

void KeywordAutomation::SetKeywordLines(const std::vector<std::string>& lines) {
  mKeyWord_->setPlainText(MemoText(lines));
}

void KeywordAutomation::TickFirstList() { SetAllChecked(cbK1_, true); }

void KeywordAutomation::suiButton13Click() {
  Guarded("suiButton13Click", [&] {
    std::vector<std::string> lines = KeywordLines();
    GenerateKeywords(lines, FirstList(), SecondList(), ToGbk(sCk_->text()), ToGbk(sfu_->text()),
                     SortUniqueLines);
    SetKeywordLines(lines);
  });
}

void KeywordAutomation::suiButton16Click() {
  Guarded("suiButton16Click", [&] { mKeyWord_->clear(); });
}

void KeywordAutomation::cbS1Click() {
  Guarded("cbS1Click", [&] { SetAllChecked(cbK1_, cbS1_->isChecked()); });
}

void KeywordAutomation::cbS2Click() {
  Guarded("cbS2Click", [&] { SetAllChecked(cbK2_, cbS2_->isChecked()); });
}

void KeywordAutomation::mk1Change() {
  Guarded("mk1Change", [&] {
    std::vector<WordEntry> entries = FirstList();
    if (ReplaceWordListFromText(entries, ToGbk(mk1_->toPlainText()))) SetEntries(cbK1_, entries);
  });
}

void KeywordAutomation::mk2Change() {
  Guarded("mk2Change", [&] {
    std::vector<WordEntry> entries = SecondList();
    if (ReplaceWordListFromText(entries, ToGbk(mk2_->toPlainText()))) SetEntries(cbK2_, entries);
  });
}

void KeywordAutomation::suiTabSheet7Show() {
  Guarded("suiTabSheet7Show", [&] {
    std::vector<std::string> first;
    for (const WordEntry& e : FirstList()) first.push_back(e.text);
    std::vector<std::string> second;
    for (const WordEntry& e : SecondList()) second.push_back(e.text);
    mk1_->setPlainText(MemoText(first));
    mk2_->setPlainText(MemoText(second));
  });
}

void KeywordAutomation::cbKeyWordClick() {
  Guarded("cbKeyWordClick", [&] {
    if (!cbKeyWord_->isChecked()) {
      tKeyWork_->stop();
      return;
    }
    // The question may not keep the automation from starting.
    Guarded("cbKeyWordClick: data.txt", [&] { OfferToEmptyHarvestFile(); });
    tKeyWork_->setInterval(KeywordTimerInterval(seTime_->value()));
    tKeyWork_->start();
    tickLines_ = KeywordLines();
    ticker_.Start(tickLines_);
  });
}

void KeywordAutomation::OfferToEmptyHarvestFile() {
  const std::filesystem::path harvestFile = services_.dataFolder / kHarvestFileName;
  if (!std::filesystem::exists(harvestFile) || !services_.messages) return;
  const HarvestFileQuestion question = AskToEmptyHarvestFile(harvestFile);
  if (!services_.messages->Ask(question.title, question.text)) return;
  // The file is removed only once its copy is written; a failure leaves it be.
  const HarvestBackupResult result =
      BackUpAndRemoveHarvestFile(services_.dataFolder, std::chrono::system_clock::now());
  if (!result.error.empty()) services_.messages->Warn(HarvestBackupFailureText(result));
}

void KeywordAutomation::LoadWordListFiles() {
  const auto load = [](const char* step, KeywordListFile& file, QPlainTextEdit* memo) {
    Guarded(step, [&] {
      std::vector<std::string> lines;
      ThrowIfFailed(file.Load(lines));
      memo->setPlainText(MemoText(lines));
    });
  };
  load("FormCreate: keyword list 1", list1File_, mk1_);
  load("FormCreate: keyword list 2", list2File_, mk2_);
}

void KeywordAutomation::SaveWordListFiles() {
  Guarded("FormClose: keyword list 1", [&] { ThrowIfFailed(list1File_.Save(MemoLines(mk1_))); });
  Guarded("FormClose: keyword list 2", [&] { ThrowIfFailed(list2File_.Save(MemoLines(mk2_))); });
}

void KeywordAutomation::tKeyWorkTimer() {
  Guarded("tKeyWorkTimer", [&] {
    tickLines_ = KeywordLines();
    ticker_.Tick(tickLines_);
  });
}

void KeywordAutomation::seTimeChange() {
  Guarded("seTimeChange", [&] { tKeyWork_->setInterval(KeywordTimerInterval(seTime_->value())); });
}

void KeywordAutomation::sproChange() {
  Guarded("sproChange", [&] { ticker_.SetIndex(spro_->value()); });
}

}  // namespace sarvex
