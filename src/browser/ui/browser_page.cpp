/*
 * Places a browser widget in its page; a new layout gets no margins or spacing, so nothing frames
 * it.
 */
#include "browser/ui/browser_page.h"

#include <QLayout>
#include <QVBoxLayout>

namespace sarvex {

void FillPage(QWidget* page, QWidget* browser) {
  QLayout* layout = page->layout();
  if (!layout) {
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(browser);
}

}  // namespace sarvex
