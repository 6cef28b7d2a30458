#include "search/ui/top_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/ui/qt_text.h"
#include "common/ui/widget_building.h"
#include "search/keyword_history.h"

namespace sarvex {
namespace {

constexpr int kPanelHeight = 93;
constexpr int kControlsWidth = 295;
constexpr int kBannerWidth = 501;
constexpr int kBannerHeight = 66;
constexpr int kSuggestionWidth = 125;
constexpr int kSuggestionHeight = 137;
constexpr int kSuggestionHoldMs = 2000;

}  // namespace

KeywordCombo::KeywordCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // Drawn as a plain edit box: with any part of it left to the style, the style
  // draws its drop-down button too.
  setStyleSheet(
      "QComboBox { border: 1px solid palette(mid); border-radius: 2px;"
      " background: palette(base); padding: 1px 3px; }"
      " QComboBox::drop-down { width: 0px; border: none; }");
}

TopPanel::TopPanel(QWidget* floatingParent, QWidget* parent) : QWidget(parent) {
  setObjectName("suiPanel1");
  setFixedHeight(kPanelHeight);

  searchAll_ = MakeButton(this, "suiButton2", "全部搜索");
  theKey_ = new KeywordCombo(this);
  theKey_->setObjectName("theKey");
  search_ = MakeButton(this, "suiButton1", "搜索");
  clear_ = MakeButton(this, "suiButton3", "清空");
  previous_ = MakeButton(this, "up", "上一页");
  next_ = MakeButton(this, "ne", "下一页");
  autoRun_ = new QCheckBox(QString::fromUtf8("开机后自动启动"), this);
  autoRun_->setObjectName("cbAutoRun");
  clear_->hide();
  previous_->hide();
  next_->hide();

  banner_ = new QWidget(this);
  banner_->setObjectName("Panel1");
  banner_->setMinimumHeight(kBannerHeight);
  banner_->resize(kBannerWidth, kBannerHeight);

  auto* controls = new QWidget(this);
  controls->setFixedWidth(kControlsWidth);
  auto* grid = new QGridLayout(controls);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addWidget(searchAll_, 0, 0);
  grid->addWidget(theKey_, 0, 1, 1, 2);
  grid->addWidget(search_, 0, 3);
  grid->addWidget(previous_, 1, 0);
  grid->addWidget(next_, 1, 1);
  grid->addWidget(clear_, 1, 3);
  grid->addWidget(autoRun_, 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 4, 0);
  row->addWidget(controls);
  row->addWidget(banner_, 1, Qt::AlignVCenter);

  suggestions_ = new QListWidget(floatingParent);
  suggestions_->setObjectName("ListBox1");
  suggestions_->resize(kSuggestionWidth, kSuggestionHeight);
  suggestions_->setMouseTracking(true);
  suggestions_->viewport()->setMouseTracking(true);
  suggestions_->hide();

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(kSuggestionHoldMs);

  connect(search_, &QPushButton::clicked, this, [this] { emit searchRequested(false); });
  connect(searchAll_, &QPushButton::clicked, this, [this] { emit searchRequested(true); });
  // Enter in the keyword box searches as "搜索" does.
  connect(theKey_->lineEdit(), &QLineEdit::returnPressed, search_, &QPushButton::click);
  connect(next_, &QPushButton::clicked, this, &TopPanel::nextPageRequested);
  connect(previous_, &QPushButton::clicked, this, &TopPanel::previousPageRequested);
  connect(theKey_, &QComboBox::editTextChanged, this, &TopPanel::theKeyChange);
  connect(clear_, &QPushButton::clicked, this, &TopPanel::suiButton3Click);
  connect(timer1_, &QTimer::timeout, this, &TopPanel::Timer1Timer);
  // The combo box is its edit line's focus proxy, so focus events come to it.
  theKey_->installEventFilter(this);
  suggestions_->installEventFilter(this);
  suggestions_->viewport()->installEventFilter(this);
}

std::string TopPanel::Keyword() const { return ToGbk(theKey_->currentText()); }

std::size_t TopPanel::KeywordCharactersOutsideGbk() const {
  const QString text = theKey_->currentText();
  return CountOutsideGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

void TopPanel::SetKeyword(std::string_view keyword) { theKey_->setEditText(FromGbk(keyword)); }

void TopPanel::SetHistory(std::vector<std::string> history) {
  history_ = std::move(history);
  ShowItems();
}

void TopPanel::RecordInHistory(const std::string& keyword) {
  RecordSearch(history_, keyword);
  ShowItems();
}

// Refills the items from the history without touching the text being edited.
void TopPanel::ShowItems() {
  const QSignalBlocker blocker(theKey_);
  const QString text = theKey_->currentText();
  const int cursor = theKey_->lineEdit()->cursorPosition();
  theKey_->clear();
  QStringList items;
  items.reserve(static_cast<int>(history_.size()));
  for (const std::string& entry : history_) items << FromGbk(entry);
  theKey_->addItems(items);
  theKey_->setCurrentIndex(-1);
  theKey_->setEditText(text);
  theKey_->lineEdit()->setCursorPosition(cursor);
}

void TopPanel::HideSuggestions() {
  suggestions_->hide();
  clear_->hide();
}

void TopPanel::ShowSuggestions() {
  QWidget* floating = suggestions_->parentWidget();
  suggestions_->move(theKey_->mapTo(floating, QPoint(0, theKey_->height())));
  suggestions_->raise();
  suggestions_->show();
  clear_->show();
}

void TopPanel::SetPageButtonsVisible(bool visible) {
  previous_->setVisible(visible);
  next_->setVisible(visible);
}

void TopPanel::theKeyChange() {
  Guarded("theKeyChange", [&] {
    suggestions_->clear();
    for (const std::string& entry : Suggestions(history_, Keyword())) {
      suggestions_->addItem(FromGbk(entry));
    }
    if (suggestions_->count() == 0) return;
    ShowSuggestions();
    if (!timer1_->isActive()) timer1_->start();
  });
}

void TopPanel::theKeyExit() {
  Guarded("theKeyExit", [&] {
    if (!timer1_->isActive()) timer1_->start();
  });
}

void TopPanel::ListBox1Enter() {
  Guarded("ListBox1Enter", [&] {
    timer1_->stop();
    ShowSuggestions();
  });
}

void TopPanel::ListBox1MouseMove() {
  Guarded("ListBox1MouseMove", [&] {
    timer1_->stop();
    ShowSuggestions();
  });
}

void TopPanel::ListBox1Exit() {
  Guarded("ListBox1Exit", [&] { HideSuggestions(); });
}

void TopPanel::ListBox1DblClick() {
  Guarded("ListBox1DblClick", [&] {
    const QListWidgetItem* chosen = suggestions_->currentItem();
    if (!chosen || !chosen->isSelected()) return;
    theKey_->setEditText(chosen->text());
    HideSuggestions();
  });
}

void TopPanel::suiButton3Click() {
  Guarded("suiButton3Click", [&] {
    suggestions_->clear();
    SetHistory({});
  });
}

void TopPanel::Timer1Timer() {
  Guarded("Timer1Timer", [&] {
    HideSuggestions();
    timer1_->stop();
  });
}

bool TopPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == theKey_ && type == QEvent::FocusOut) {
    theKeyExit();
  } else if (watched == suggestions_) {
    if (type == QEvent::FocusIn) ListBox1Enter();
    if (type == QEvent::FocusOut) ListBox1Exit();
  } else if (watched == suggestions_->viewport()) {
    if (type == QEvent::MouseMove) ListBox1MouseMove();
    // The press before it has already chosen the entry under the pointer.
    if (type == QEvent::MouseButtonDblClick) ListBox1DblClick();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sarvex
