/*
 * Builds the keyword section: an automation switch, minutes and position spin boxes, and three
 * tabs holding the keyword list, two tickable word lists and those lists as text. The handler
 * methods each wrap their work in Guarded under a step name. When the switch is on, a QTimer fires
 * OnKeywordTimer, which copies the keyword list into tickLines_ and lets the KeywordTicker put the
 * next line into the keyword box through services_ and search it. Showing the text tab writes the
 * word lists out as text, and editing that text replaces the list entries. LoadWordListFiles and
 * SaveWordListFiles move the text edits to and from two files in the data folder.
 */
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

constexpr int kDesignTimerMs = 2000;  // until the minutes or the switch set the interval
constexpr int kDefaultMinutes = 10;
// This matches the upper clamp in KeywordTimerInterval, so every minute value the box allows
// reaches the millisecond cap unchanged.
constexpr int kSpinMaximum = 65535;

// Samples the lists start with.
constexpr const char* kSampleKeywords[] = {"深圳市华远电子有限公司", "pdca 工作安排"};
constexpr const char* kSampleFirstList[] = {"北京星辰科技有限公司", "上海恒通贸易有限公司"};
constexpr const char* kSampleSecondList[] = {"软件", "安利"};

// A partially checked item counts as unticked, because only Qt::Checked gives true.
std::vector<WordEntry> Entries(const QListWidget* list) {
  std::vector<WordEntry> entries;
  entries.reserve(static_cast<std::size_t>(list->count()));
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    entries.push_back({ToGbk(item->text()), item->checkState() == Qt::Checked});
  }
  return entries;
}

// clear() deletes the old items. Each new item joins the list through its parent argument and is
// made user-checkable so its tick can be toggled.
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

// Samples start unticked and are converted from UTF-8 literals to GBK, the encoding the lists
// hold.
std::vector<WordEntry> SampleEntries(const auto& texts) {
  std::vector<WordEntry> entries;
  for (const char* text : texts) entries.push_back({ToGbk(QString::fromUtf8(text)), false});
  return entries;
}

// The minutes box and the position box share this range of 1 to 65535.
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
      firstListFile_(services_.dataFolder / kKeywordList1FileName),
      secondListFile_(services_.dataFolder / kKeywordList2FileName),
      ticker_({[this](const std::string& keyword) {
                 // Tick receives tickLines_ by reference, so assigning it here changes the vector
                 // that Tick's second TakeLine reads within the same tick.
                 if (services_.setKeyword) services_.setKeyword(keyword);
                 // Setting the keyword lets events run: take the list as it is now.
                 tickLines_ = KeywordLines();
               },
               [this](int position) {
                 // Signals are blocked while the ticker's own index is written back, so
                 // OnPositionChanged does not call SetIndex with a value derived from it.
                 const QSignalBlocker quiet(position_);
                 position_->setValue(position);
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
  automationSwitch_ = new QCheckBox(QString::fromUtf8("自动切换关键字"), group);
  automationSwitch_->setObjectName("cbKeyWord");
  // The default of 10 minutes reaches the timer only when the switch is turned on or the box
  // changes.
  minutes_ = MakeSpin("seTime", kDefaultMinutes, group);
  auto* minutesUnit = new QLabel(QString::fromUtf8("分"), group);
  minutesUnit->setObjectName("Label12");
  position_ = MakeSpin("spro", 1, group);
  controls->addWidget(automationSwitch_);
  controls->addWidget(minutes_);
  controls->addWidget(minutesUnit);
  controls->addSpacing(12);
  controls->addWidget(position_);
  controls->addStretch(1);
  layout->addLayout(controls);

  tabs_ = new QTabWidget(group);
  tabs_->setObjectName("suiPageControl4");
  tabs_->addTab(BuildKeywordTab(), QString::fromUtf8("关键字"));
  tabs_->addTab(BuildChoiceTab(), QString::fromUtf8("选择"));
  // The tab is kept so the currentChanged handler can recognise it.
  listTextTab_ = BuildListTextTab();
  tabs_->addTab(listTextTab_, QString::fromUtf8("设置"));
  layout->addWidget(tabs_);

  // The timer is parented to this widget and starts stopped. It runs only once the switch is
  // turned on.
  keywordTimer_ = new QTimer(this);
  keywordTimer_->setObjectName("tKeyWork");
  keywordTimer_->setInterval(kDesignTimerMs);

  connect(automationSwitch_, &QCheckBox::toggled, this,
          &KeywordAutomation::OnAutomationSwitchToggled);
  connect(minutes_, &QSpinBox::valueChanged, this, &KeywordAutomation::OnMinutesChanged);
  connect(position_, &QSpinBox::valueChanged, this, &KeywordAutomation::OnPositionChanged);
  connect(keywordTimer_, &QTimer::timeout, this, &KeywordAutomation::OnKeywordTimer);
  // Each visit to the settings tab refills the text edits from the lists. Their setPlainText emits
  // textChanged, which in turn runs TakeFirstListText and TakeSecondListText on that text.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (tabs_->widget(index) == listTextTab_) ShowListsAsText();
  });
}

QWidget* KeywordAutomation::BuildKeywordTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet5");
  auto* layout = new QGridLayout(tab);
  keywordList_ = new QPlainTextEdit(tab);
  keywordList_->setObjectName("mKeyWord");
  std::vector<std::string> samples;
  for (const char* line : kSampleKeywords) samples.push_back(ToGbk(QString::fromUtf8(line)));
  // The sample lines go through GBK like every line the keyword list holds.
  keywordList_->setPlainText(MemoText(samples));
  // The keyword list spans four rows beside the column of prefix, separator and the two buttons.
  layout->addWidget(keywordList_, 0, 0, 4, 1);

  // The prefix defaults to "pdca" and the separator to one space. Both are passed to
  // GenerateKeywords in GBK.
  prefix_ = new QLineEdit(QStringLiteral("pdca"), tab);
  prefix_->setObjectName("sCk");
  separator_ = new QLineEdit(QStringLiteral(" "), tab);
  separator_->setObjectName("sfu");
  auto* generate = new QPushButton(QString::fromUtf8("生成"), tab);
  generate->setObjectName("suiButton13");
  auto* clear = new QPushButton(QString::fromUtf8("清空"), tab);
  clear->setObjectName("suiButton16");
  layout->addWidget(prefix_, 0, 1);
  layout->addWidget(separator_, 1, 1);
  layout->addWidget(generate, 2, 1);
  layout->addWidget(clear, 3, 1);
  connect(generate, &QPushButton::clicked, this, &KeywordAutomation::GenerateKeywordList);
  connect(clear, &QPushButton::clicked, this, &KeywordAutomation::ClearKeywordList);
  return tab;
}

QWidget* KeywordAutomation::BuildChoiceTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet6");
  auto* layout = new QGridLayout(tab);
  firstList_ = new QListWidget(tab);
  firstList_->setObjectName("cbK1");
  SetEntries(firstList_, SampleEntries(kSampleFirstList));
  secondList_ = new QListWidget(tab);
  secondList_->setObjectName("cbK2");
  SetEntries(secondList_, SampleEntries(kSampleSecondList));
  selectFirstList_ = new QCheckBox(QString::fromUtf8("选择"), tab);
  selectFirstList_->setObjectName("cbS1");
  // This does not tick the samples: toggled is connected only further down, after the signal has
  // already fired.
  selectFirstList_->setChecked(true);
  selectSecondList_ = new QCheckBox(QString::fromUtf8("选择"), tab);
  selectSecondList_->setObjectName("cbS2");
  layout->addWidget(selectFirstList_, 0, 0);
  layout->addWidget(selectSecondList_, 0, 1);
  layout->addWidget(firstList_, 1, 0);
  layout->addWidget(secondList_, 1, 1);
  connect(selectFirstList_, &QCheckBox::toggled, this,
          &KeywordAutomation::OnSelectFirstListToggled);
  connect(selectSecondList_, &QCheckBox::toggled, this,
          &KeywordAutomation::OnSelectSecondListToggled);
  return tab;
}

QWidget* KeywordAutomation::BuildListTextTab() {
  auto* tab = new QWidget;
  tab->setObjectName("suiTabSheet7");
  auto* layout = new QHBoxLayout(tab);
  firstListText_ = new QPlainTextEdit(tab);
  firstListText_->setObjectName("mk1");
  secondListText_ = new QPlainTextEdit(tab);
  secondListText_->setObjectName("mk2");
  layout->addWidget(firstListText_);
  layout->addWidget(secondListText_);
  // Each edit rebuilds its list on every change of its text.
  connect(firstListText_, &QPlainTextEdit::textChanged, this,
          &KeywordAutomation::TakeFirstListText);
  connect(secondListText_, &QPlainTextEdit::textChanged, this,
          &KeywordAutomation::TakeSecondListText);
  return tab;
}

std::vector<WordEntry> KeywordAutomation::FirstList() const { return Entries(firstList_); }
std::vector<WordEntry> KeywordAutomation::SecondList() const { return Entries(secondList_); }
std::vector<std::string> KeywordAutomation::KeywordLines() const { return MemoLines(keywordList_); }

void KeywordAutomation::SetKeywordLines(const std::vector<std::string>& lines) {
  keywordList_->setPlainText(MemoText(lines));
}

void KeywordAutomation::TickFirstList() { SetAllChecked(firstList_, true); }

void KeywordAutomation::GenerateKeywordList() {
  Guarded("GenerateKeywordList", [&] {
    // GenerateKeywords edits the current keyword lines in place from both lists, the prefix and
    // the separator, with SortUniqueLines passed along. The result then replaces the keyword
    // list's text.
    std::vector<std::string> lines = KeywordLines();
    GenerateKeywords(lines, FirstList(), SecondList(), ToGbk(prefix_->text()),
                     ToGbk(separator_->text()), SortUniqueLines);
    SetKeywordLines(lines);
  });
}

void KeywordAutomation::ClearKeywordList() {
  Guarded("ClearKeywordList", [&] { keywordList_->clear(); });
}

void KeywordAutomation::OnSelectFirstListToggled() {
  Guarded("OnSelectFirstListToggled",
          [&] { SetAllChecked(firstList_, selectFirstList_->isChecked()); });
}

void KeywordAutomation::OnSelectSecondListToggled() {
  Guarded("OnSelectSecondListToggled",
          [&] { SetAllChecked(secondList_, selectSecondList_->isChecked()); });
}

void KeywordAutomation::TakeFirstListText() {
  Guarded("TakeFirstListText", [&] {
    std::vector<WordEntry> entries = FirstList();
    // The list widget is rebuilt only when ReplaceWordListFromText returns true. Otherwise the
    // list and its ticks are left as they were.
    if (ReplaceWordListFromText(entries, ToGbk(firstListText_->toPlainText())))
      SetEntries(firstList_, entries);
  });
}

void KeywordAutomation::TakeSecondListText() {
  Guarded("TakeSecondListText", [&] {
    std::vector<WordEntry> entries = SecondList();
    if (ReplaceWordListFromText(entries, ToGbk(secondListText_->toPlainText())))
      SetEntries(secondList_, entries);
  });
}

// Only the texts are written out; the ticks stay in the list widgets.
void KeywordAutomation::ShowListsAsText() {
  Guarded("ShowListsAsText", [&] {
    std::vector<std::string> first;
    for (const WordEntry& e : FirstList()) first.push_back(e.text);
    std::vector<std::string> second;
    for (const WordEntry& e : SecondList()) second.push_back(e.text);
    firstListText_->setPlainText(MemoText(first));
    secondListText_->setPlainText(MemoText(second));
  });
}

void KeywordAutomation::OnAutomationSwitchToggled() {
  Guarded("OnAutomationSwitchToggled", [&] {
    // Turning the switch off only stops the timer. The ticker keeps its index until the next
    // switch-on, where Start resets it to 0.
    if (!automationSwitch_->isChecked()) {
      keywordTimer_->stop();
      return;
    }
    // The question may not keep the automation from starting.
    Guarded("OnAutomationSwitchToggled: data.txt", [&] { OfferToEmptyHarvestFile(); });
    // The interval is set before start, and Start ticks at once, so the first timeout comes one
    // full interval after that immediate tick.
    keywordTimer_->setInterval(KeywordTimerInterval(minutes_->value()));
    keywordTimer_->start();
    // tickLines_ is filled first because Start passes it to Tick by reference.
    tickLines_ = KeywordLines();
    ticker_.Start(tickLines_);
  });
}

void KeywordAutomation::OfferToEmptyHarvestFile() {
  const std::filesystem::path harvestFile = services_.dataFolder / kHarvestFileName;
  // The question is skipped when the file is absent or no message service was given.
  if (!std::filesystem::exists(harvestFile) || !services_.messages) return;
  const HarvestFileQuestion question = AskToEmptyHarvestFile(harvestFile);
  if (!services_.messages->Ask(question.title, question.text)) return;
  // The file is removed only once its copy is written; a failure leaves it be.
  const HarvestBackupResult result =
      BackUpAndRemoveHarvestFile(services_.dataFolder, std::chrono::system_clock::now());
  // A refused question or a successful backup stays silent. Only a non-empty error is shown.
  if (!result.error.empty()) services_.messages->Warn(HarvestBackupFailureText(result));
}

void KeywordAutomation::LoadWordListFiles() {
  const auto load = [](const char* step, KeywordListFile& file, QPlainTextEdit* memo) {
    Guarded(step, [&] {
      std::vector<std::string> lines;
      ThrowIfFailed(file.Load(lines));
      // The text is set only after ThrowIfFailed returns. Its textChanged then carries the loaded
      // lines into the list widgets through TakeFirstListText or TakeSecondListText.
      memo->setPlainText(MemoText(lines));
    });
  };
  load("create step: keyword list 1", firstListFile_, firstListText_);
  load("create step: keyword list 2", secondListFile_, secondListText_);
}

// The text edits are saved, and these are refilled from the list widgets only when the settings
// tab is shown.
void KeywordAutomation::SaveWordListFiles() {
  Guarded("close step: keyword list 1",
          [&] { ThrowIfFailed(firstListFile_.Save(MemoLines(firstListText_))); });
  Guarded("close step: keyword list 2",
          [&] { ThrowIfFailed(secondListFile_.Save(MemoLines(secondListText_))); });
}

void KeywordAutomation::OnKeywordTimer() {
  Guarded("OnKeywordTimer", [&] {
    // The list is re-read on each tick, so edits between ticks count. If the list has shrunk below
    // the kept index, each tick sets an empty keyword twice, moves the index by 2 and searches
    // nothing.
    tickLines_ = KeywordLines();
    ticker_.Tick(tickLines_);
  });
}

void KeywordAutomation::OnMinutesChanged() {
  Guarded("OnMinutesChanged",
          [&] { keywordTimer_->setInterval(KeywordTimerInterval(minutes_->value())); });
}

void KeywordAutomation::OnPositionChanged() {
  // The box value becomes the next index as it stands, with no subtraction.
  Guarded("OnPositionChanged", [&] { ticker_.SetIndex(position_->value()); });
}

}  // namespace sarvex
