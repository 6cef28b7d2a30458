#pragma once
// Puts a browser widget into the page it fills.

#include <QWidget>

namespace sarvex {

// Adds `browser` to the page's layout, giving the page a margin-free one when it
// has none, so the browser fills the page.
void FillPage(QWidget* page, QWidget* browser);

}  // namespace sarvex
