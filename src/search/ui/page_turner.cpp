/*
 * Turns result pages by clicking each page's own paging link. For every step PlanPageTurn returns
 * for the current switches and search mode, Turn clicks the step's link text in that row's
 * browser. Rows waiting for the user are skipped, and each click is guarded on its own.
 * Auto-paging has no flag of its own: the timer running is the "on" state, and the button caption
 * is rebuilt from it after every toggle.
 */
#include "search/ui/page_turner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "common/browser.h"
#include "common/error_guard.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {
// 20000 ms, so an auto turn every 20 seconds.
constexpr int kAutoPagingMs = 20000;
}

PageTurner::PageTurner(const SearchEngineTable& engines, Rows rows, QObject* parent)
    : QObject(parent), engines_(engines), rows_(std::move(rows)) {
  // The timer is created stopped, so AutoPaging reads false until the first toggle.
  autoPagingTimer_ = new QTimer(this);
  autoPagingTimer_->setObjectName("Timer2");
  autoPagingTimer_->setInterval(kAutoPagingMs);
  connect(autoPagingTimer_, &QTimer::timeout, this, &PageTurner::OnAutoPagingTimer);
}

void PageTurner::ClickLinkByText(Browser* browser, std::string_view text) {
  if (browser) browser->ClickElementsByText(text);
}

QWidget* PageTurner::CreateAutoPagingSection(QWidget* parent) {
  auto* section = new QGroupBox(QString::fromUtf8("自动翻页"), parent);
  section->setObjectName("autoPagingSection");
  auto* row = new QHBoxLayout(section);
  // The caption is taken from the timer's state when the section is built, so it is right even if
  // auto-paging was toggled beforehand.
  autoPagingButton_ = new QPushButton(FromGbk(AutoPagingCaption(AutoPaging())), section);
  autoPagingButton_->setObjectName("suiButton5");
  row->addWidget(autoPagingButton_);
  row->addStretch(1);
  connect(autoPagingButton_, &QPushButton::clicked, this, &PageTurner::ToggleAutoPaging);
  return section;
}

bool PageTurner::AutoPaging() const { return autoPagingTimer_->isActive(); }

void PageTurner::Turn(PageTurn turn) {
  // The switches and the search mode are read afresh on each turn, so a switch changed between two
  // auto turns counts from the next one.
  for (const PageTurnStep& step :
       PlanPageTurn(engines_, turn, rows_.switches(), rows_.searchAll())) {
    // An empty waitsForUser callback skips no row.
    if (rows_.waitsForUser && rows_.waitsForUser(step.row)) continue;
    // One page failing to turn does not keep the others where they are.
    Guarded(turn == PageTurn::Next ? "TurnToNextPage" : "TurnToPreviousPage",
            [&] { ClickLinkByText(rows_.browser(step.row), step.text); });
  }
}

void PageTurner::TurnToNextPage() {
  // This outer guard catches a failure in the planning itself; the inner guards only cover single
  // clicks.
  Guarded("TurnToNextPage", [&] { Turn(PageTurn::Next); });
}

void PageTurner::TurnToPreviousPage() {
  Guarded("TurnToPreviousPage", [&] { Turn(PageTurn::Previous); });
}

void PageTurner::ToggleAutoPaging() {
  Guarded("ToggleAutoPaging", [&] {
    if (autoPagingTimer_->isActive()) {
      autoPagingTimer_->stop();
    } else {
      autoPagingTimer_->start();
    }
    // The button exists only after CreateAutoPagingSection; before that, only the timer changes.
    if (autoPagingButton_) autoPagingButton_->setText(FromGbk(AutoPagingCaption(AutoPaging())));
  });
}

void PageTurner::OnAutoPagingTimer() {
  // Auto-paging only ever turns forward.
  Guarded("OnAutoPagingTimer", [&] { Turn(PageTurn::Next); });
}

}  // namespace sarvex
