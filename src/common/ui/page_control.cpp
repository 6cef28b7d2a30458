#include "common/ui/page_control.h"

#include <QTabBar>
#include <QTabWidget>

#include "common/tab_choice.h"

namespace sarvex {

void SetPageTabVisible(QTabWidget* pages, int index, bool visible) {
  // QTabWidget lays itself out and repaints whole even when the tab stays as it
  // was, and a search shows each engine's tab again as its page completes.
  if (index < 0 || index >= pages->count() || pages->isTabVisible(index) == visible) return;
  if (!visible && index == pages->currentIndex()) {
    std::vector<bool> shown;
    for (int i = 0; i < pages->count(); ++i) shown.push_back(pages->isTabVisible(i));
    const int next = PageShownAfterHiding(shown, index);
    if (next >= 0) pages->setCurrentIndex(next);
  }
  pages->setTabVisible(index, visible);
}

void SetPageTabText(QTabWidget* pages, int index, const QString& text) {
  if (index >= 0 && index < pages->count()) pages->tabBar()->setTabText(index, text);
}

}  // namespace sarvex
