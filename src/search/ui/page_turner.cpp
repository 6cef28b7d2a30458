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
constexpr int kAutoPagingMs = 20000;
}

PageTurner::PageTurner(const SearchEngineTable& engines, Rows rows, QObject* parent)
    : QObject(parent), engines_(engines), rows_(std::move(rows)) {
  timer2_ = new QTimer(this);
  timer2_->setObjectName("Timer2");
  timer2_->setInterval(kAutoPagingMs);
  connect(timer2_, &QTimer::timeout, this, &PageTurner::Timer2Timer);
}

void PageTurner::ClickLinkByText(Browser* browser, std::string_view text) {
  if (browser) browser->ClickElementsByText(text);
}

QWidget* PageTurner::CreateAutoPagingSection(QWidget* parent) {
  auto* section = new QGroupBox(QString::fromUtf8("自动翻页"), parent);
  section->setObjectName("autoPagingSection");
  auto* row = new QHBoxLayout(section);
  autoPagingButton_ = new QPushButton(FromGbk(AutoPagingCaption(AutoPaging())), section);
  autoPagingButton_->setObjectName("suiButton5");
  row->addWidget(autoPagingButton_);
  row->addStretch(1);
  connect(autoPagingButton_, &QPushButton::clicked, this, &PageTurner::suiButton5Click);
  return section;
}

bool PageTurner::AutoPaging() const { return timer2_->isActive(); }

void PageTurner::Turn(PageTurn turn) {
  for (const PageTurnStep& step :
       PlanPageTurn(engines_, turn, rows_.switches(), rows_.searchAll())) {
    if (rows_.waitsForUser && rows_.waitsForUser(step.row)) continue;
    // One page failing to turn does not keep the others where they are.
    Guarded(turn == PageTurn::Next ? "neClick" : "upClick",
            [&] { ClickLinkByText(rows_.browser(step.row), step.text); });
  }
}

void PageTurner::neClick() {
  Guarded("neClick", [&] { Turn(PageTurn::Next); });
}

void PageTurner::upClick() {
  Guarded("upClick", [&] { Turn(PageTurn::Previous); });
}

void PageTurner::suiButton5Click() {
  Guarded("suiButton5Click", [&] {
    if (timer2_->isActive()) {
      timer2_->stop();
    } else {
      timer2_->start();
    }
    if (autoPagingButton_) autoPagingButton_->setText(FromGbk(AutoPagingCaption(AutoPaging())));
  });
}

void PageTurner::Timer2Timer() {
  Guarded("Timer2Timer", [&] { Turn(PageTurn::Next); });
}

}  // namespace sarvex
