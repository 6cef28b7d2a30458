#pragma once
// Page-control behaviour the windows rely on.

class QTabWidget;

namespace sarvex {

// Shows or hides the tab of page `index`. Hiding the shown page first shows the
// nearest visible page with a lower index, else with a higher one.
void SetPageTabVisible(QTabWidget* pages, int index, bool visible);

}  // namespace sarvex
