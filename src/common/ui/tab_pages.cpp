/*
 * Keeps a tab widget from laying itself out again and repainting when a layout request would leave
 * everything in place. Planned asks the style where the tab bar, pane, page stack and current tab
 * belong now. event compares that with the placement recorded after the last real layout and with
 * the widgets' actual geometry. Only when something differs does it let QTabWidget lay out, and
 * then it records the new placement.
 */
#include "common/ui/tab_pages.h"

#include <QEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace sarvex {
namespace {

// QTabWidget's own page stack.
QWidget* PageStack(const QTabWidget& tabs) {
  // Direct children only, so a QStackedWidget inside a page is not taken for the stack.
  return tabs.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

TabPages::TabPages(QWidget* parent) : QTabWidget(parent) {}

TabPages::Placement TabPages::Planned() const {
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  const QStyle* style = this->style();
  return {style->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this),
          style->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this),
          style->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this),
          option.selectedTabRect};
}

bool TabPages::StillInPlace(const Placement& planned) const {
  const QWidget* stack = PageStack(*this);
  // Placement leaves out corner widgets, so while either corner has one, every request goes
  // through to a full layout.
  return planned == laidOut_ && stack && stack->geometry() == planned.pages &&
         tabBar()->geometry() == planned.tabBar && !cornerWidget(Qt::TopLeftCorner) &&
         !cornerWidget(Qt::TopRightCorner);
}

bool TabPages::event(QEvent* event) {
  // Other events, and any request while hidden, go to QTabWidget unchanged.
  if (event->type() != QEvent::LayoutRequest || !isVisible()) return QTabWidget::event(event);
  if (StillInPlace(Planned())) {
    // The tab bar's wish for another size still goes up to the layouts above.
    updateGeometry();
    // Going past QTabWidget::event skips its handling of the request.
    return QWidget::event(event);
  }
  const bool handled = QTabWidget::event(event);
  // Recorded after the layout, so the next request is compared against where things now stand.
  laidOut_ = Planned();
  return handled;
}

}  // namespace sarvex
