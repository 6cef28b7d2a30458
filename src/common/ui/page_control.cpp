#include "common/ui/page_control.h"

#include <QTabWidget>

#include "common/tab_choice.h"

namespace sarvex {

void SetPageTabVisible(QTabWidget* pages, int index, bool visible) {
  if (index < 0 || index >= pages->count()) return;
  if (!visible && index == pages->currentIndex()) {
    std::vector<bool> shown;
    for (int i = 0; i < pages->count(); ++i) shown.push_back(pages->isTabVisible(i));
    const int next = PageShownAfterHiding(shown, index);
    if (next >= 0) pages->setCurrentIndex(next);
  }
  pages->setTabVisible(index, visible);
}

}  // namespace sarvex
