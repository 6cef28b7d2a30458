#pragma once
// Page-control behaviour the windows rely on.

class QString;
class QTabWidget;

namespace sarvex {

// Shows or hides the tab of page `index`. Hiding the shown page first shows the
// nearest visible page with a lower index, else with a higher one.
void SetPageTabVisible(QTabWidget* pages, int index, bool visible);

// Sets the text of page `index`'s tab through the tab bar: QTabWidget's own
// setTabText repaints every page each time, where a TabPages (tab_pages.h) then
// repaints them only if the tab bar's change moved them.
void SetPageTabText(QTabWidget* pages, int index, const QString& text);

}  // namespace sarvex
