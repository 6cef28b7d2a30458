/*
 * Builds the top panel and links its buttons to signals, so search and paging are left to whoever
 * connects them. The keyword box's items mirror history_, and ShowItems refills them without
 * disturbing the text being typed. The suggestion list lives on a separate floating parent. It
 * opens on each edit that has matches, and a 2-second timer closes it. Focus, hover and
 * double-click on the list reach the handlers through eventFilter: they stop that timer, hide the
 * list, or take the chosen entry.
 */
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
// Once started, the timer hides the suggestions 2 seconds later, unless focus or the pointer on
// the list stops it first.
constexpr int kSuggestionHoldMs = 2000;

}  // namespace

KeywordCombo::KeywordCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Enter adds nothing to the items; the history changes only through RecordInHistory and
  // SetHistory.
  setInsertPolicy(QComboBox::NoInsert);
  // No built-in completion; the suggestion list takes its place.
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
  keywordBox_ = new KeywordCombo(this);
  keywordBox_->setObjectName("theKey");
  search_ = MakeButton(this, "suiButton1", "搜索");
  clearHistory_ = MakeButton(this, "suiButton3", "清空");
  previous_ = MakeButton(this, "up", "上一页");
  next_ = MakeButton(this, "ne", "下一页");
  autoRun_ = new QCheckBox(QString::fromUtf8("开机后自动启动"), this);
  autoRun_->setObjectName("cbAutoRun");
  // "清空" shows only while the suggestions do.
  clearHistory_->hide();
  // The page buttons stay hidden until the search controller shows them for an engine search.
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
  grid->addWidget(keywordBox_, 0, 1, 1, 2);
  grid->addWidget(search_, 0, 3);
  grid->addWidget(previous_, 1, 0);
  grid->addWidget(next_, 1, 1);
  grid->addWidget(clearHistory_, 1, 3);
  grid->addWidget(autoRun_, 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 4, 0);
  row->addWidget(controls);
  row->addWidget(banner_, 1, Qt::AlignVCenter);

  // The list is parented outside this fixed-height panel, so it can hang below the panel over
  // other controls.
  suggestions_ = new QListWidget(floatingParent);
  suggestions_->setObjectName("ListBox1");
  suggestions_->resize(kSuggestionWidth, kSuggestionHeight);
  // Tracking on both the list and its viewport lets MouseMove reach the filter without a button
  // held.
  suggestions_->setMouseTracking(true);
  suggestions_->viewport()->setMouseTracking(true);
  suggestions_->hide();

  suggestionTimer_ = new QTimer(this);
  suggestionTimer_->setObjectName("Timer1");
  suggestionTimer_->setInterval(kSuggestionHoldMs);

  connect(search_, &QPushButton::clicked, this, [this] { emit searchRequested(false); });
  connect(searchAll_, &QPushButton::clicked, this, [this] { emit searchRequested(true); });
  // Enter in the keyword box searches as "搜索" does.
  connect(keywordBox_->lineEdit(), &QLineEdit::returnPressed, search_, &QPushButton::click);
  connect(next_, &QPushButton::clicked, this, &TopPanel::nextPageRequested);
  connect(previous_, &QPushButton::clicked, this, &TopPanel::previousPageRequested);
  connect(keywordBox_, &QComboBox::editTextChanged, this, &TopPanel::OfferSuggestions);
  connect(clearHistory_, &QPushButton::clicked, this, &TopPanel::ClearHistory);
  connect(suggestionTimer_, &QTimer::timeout, this, &TopPanel::OnSuggestionTimer);
  // The combo box is its edit line's focus proxy, so focus events come to it.
  keywordBox_->installEventFilter(this);
  suggestions_->installEventFilter(this);
  // Mouse presses, moves and double clicks land on the viewport, not the list, so it needs its own
  // filter.
  suggestions_->viewport()->installEventFilter(this);
}

std::string TopPanel::Keyword() const { return ToGbk(keywordBox_->currentText()); }

std::size_t TopPanel::KeywordCharactersOutsideGbk() const {
  const QString text = keywordBox_->currentText();
  // QString stores UTF-16, so the view spans size() code units; a character outside the BMP counts
  // as two units.
  return CountOutsideGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

void TopPanel::SetKeyword(std::string_view keyword) { keywordBox_->setEditText(FromGbk(keyword)); }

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
  // clear, addItems and setEditText would otherwise emit editTextChanged and reopen the
  // suggestions.
  const QSignalBlocker blocker(keywordBox_);
  const QString text = keywordBox_->currentText();
  const int cursor = keywordBox_->lineEdit()->cursorPosition();
  keywordBox_->clear();
  QStringList items;
  items.reserve(static_cast<int>(history_.size()));
  for (const std::string& entry : history_) items << FromGbk(entry);
  keywordBox_->addItems(items);
  // clear() drops the edit text, so the index is set to none and the saved text and cursor are put
  // back.
  keywordBox_->setCurrentIndex(-1);
  keywordBox_->setEditText(text);
  keywordBox_->lineEdit()->setCursorPosition(cursor);
}

void TopPanel::HideSuggestions() {
  suggestions_->hide();
  clearHistory_->hide();
}

void TopPanel::ShowSuggestions() {
  QWidget* floating = suggestions_->parentWidget();
  // The point just below the keyword box is mapped into the floating parent's coordinates.
  suggestions_->move(keywordBox_->mapTo(floating, QPoint(0, keywordBox_->height())));
  suggestions_->raise();
  suggestions_->show();
  clearHistory_->show();
}

void TopPanel::SetPageButtonsVisible(bool visible) {
  previous_->setVisible(visible);
  next_->setVisible(visible);
}

void TopPanel::OfferSuggestions() {
  Guarded("OfferSuggestions", [&] {
    suggestions_->clear();
    for (const std::string& entry : Suggestions(history_, Keyword())) {
      suggestions_->addItem(FromGbk(entry));
    }
    // No matches: the list is left empty, its visibility unchanged, and the timer is not started.
    if (suggestions_->count() == 0) return;
    ShowSuggestions();
    // A running timer is not restarted, so the 2 seconds count from the first edit that showed
    // matches.
    if (!suggestionTimer_->isActive()) suggestionTimer_->start();
  });
}

void TopPanel::OnKeywordBoxLeft() {
  Guarded("OnKeywordBoxLeft", [&] {
    // Leaving the box lets the list linger 2 seconds, giving time to move onto it.
    if (!suggestionTimer_->isActive()) suggestionTimer_->start();
  });
}

void TopPanel::OnSuggestionsEntered() {
  Guarded("OnSuggestionsEntered", [&] {
    suggestionTimer_->stop();
    ShowSuggestions();
  });
}

void TopPanel::OnPointerOverSuggestions() {
  Guarded("OnPointerOverSuggestions", [&] {
    suggestionTimer_->stop();
    ShowSuggestions();
  });
}

void TopPanel::OnSuggestionsLeft() {
  Guarded("OnSuggestionsLeft", [&] { HideSuggestions(); });
}

void TopPanel::TakeChosenSuggestion() {
  Guarded("TakeChosenSuggestion", [&] {
    const QListWidgetItem* chosen = suggestions_->currentItem();
    // Only a selected current item counts, so a double click off any entry changes nothing.
    if (!chosen || !chosen->isSelected()) return;
    keywordBox_->setEditText(chosen->text());
    HideSuggestions();
  });
}

void TopPanel::ClearHistory() {
  Guarded("ClearHistory", [&] {
    suggestions_->clear();
    // The combo items empty through ShowItems, while the text being edited stays.
    SetHistory({});
  });
}

void TopPanel::OnSuggestionTimer() {
  Guarded("OnSuggestionTimer", [&] {
    HideSuggestions();
    // Stopping after the first timeout makes each start close the list once.
    suggestionTimer_->stop();
  });
}

bool TopPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == keywordBox_ && type == QEvent::FocusOut) {
    OnKeywordBoxLeft();
  } else if (watched == suggestions_) {
    if (type == QEvent::FocusIn) OnSuggestionsEntered();
    if (type == QEvent::FocusOut) OnSuggestionsLeft();
  } else if (watched == suggestions_->viewport()) {
    if (type == QEvent::MouseMove) OnPointerOverSuggestions();
    // The press before it has already chosen the entry under the pointer.
    if (type == QEvent::MouseButtonDblClick) TakeChosenSuggestion();
  }
  // Events are only watched and always passed on, never consumed.
  return QWidget::eventFilter(watched, event);
}

}  // namespace sarvex
